// Counts the heap allocations of the whole program: a test or benchmark program that links
// nimbet_alloc_counter gets the global operator new replaced, and reads the count here.
#pragma once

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

}  // namespace test
