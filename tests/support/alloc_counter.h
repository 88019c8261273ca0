// Counts the heap allocations of the whole program: a test or benchmark program that links
// nimbet_alloc_counter gets the global operator new replaced, and reads the count here. It can
// fail large allocations too, as when memory runs out.
#pragma once

#include <cstddef>

namespace test {

// Allocations since the program started, on every thread.
long AllocationCount();

// While on, the next allocation aborts the program (run it in a debugger to see who asks).
void TrapAllocations(bool on);

// The allocations made while a scope of it is open.
class CountAllocations {
 public:
  CountAllocations() : start_(AllocationCount()) {}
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
