// Counts heap allocations made while a CountAllocations scope is open (this test binary
// replaces the global operator new).
#pragma once

#include <cstddef>

namespace test {

long AllocationCount();

class CountAllocations {
 public:
  CountAllocations();
  ~CountAllocations();
  long count() const { return AllocationCount() - start_; }

 private:
  long start_;
};

}  // namespace test
