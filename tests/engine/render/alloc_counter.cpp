#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocs{0};
std::atomic<int> g_counting{0};
}  // namespace

void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed) > 0) g_allocs.fetch_add(1);
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace test {

long AllocationCount() {
  return g_allocs.load();
}
CountAllocations::CountAllocations() : start_(g_allocs.load()) {
  g_counting.fetch_add(1);
}
CountAllocations::~CountAllocations() {
  g_counting.fetch_sub(1);
}

}  // namespace test
