// Counts heap allocations of this test binary. Every plain, array and nothrow form of new and
// delete is replaced as one family, so memory the GL driver's code allocates with one form and
// frees with another still pairs up.
#include <atomic>
#include <cstdlib>
#include <new>

#include "../alloc_counter.h"

namespace {
std::atomic<long> g_allocs{0};
std::atomic<int> g_counting{0};

void* Allocate(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed) > 0) g_allocs.fetch_add(1);
  return std::malloc(n ? n : 1);
}
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return Allocate(n);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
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
