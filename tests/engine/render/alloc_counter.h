// Counts heap allocations made while a CountAllocations scope is open, and fails large ones
// while a LimitAllocations scope is (this test binary replaces the global operator new).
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

// While it lives, an allocation of more than bytes fails as when memory runs out.
class LimitAllocations {
 public:
  explicit LimitAllocations(std::size_t bytes);
  ~LimitAllocations();
};

}  // namespace test
