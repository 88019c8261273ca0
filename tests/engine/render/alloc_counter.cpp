/*
 * Replaces the global operator new and delete with malloc and free so that tests can count
 * allocations or make large ones fail. The scope classes only change shared atomics, which every
 * allocation through these operators reads, whatever thread it runs on.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocs{0};
// The number of open counting scopes, so they can nest.
std::atomic<int> g_counting{0};
// The largest size_t, which no request exceeds: no limit.
std::atomic<std::size_t> g_limit{static_cast<std::size_t>(-1)};
}  // namespace

void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed) > 0) g_allocs.fetch_add(1);
  // Zero bytes must still yield a block, and malloc(0) may return null, which would throw here.
  void* p = n > g_limit.load(std::memory_order_relaxed) ? nullptr : std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
// The no-throw forms too (temporary buffers of stable sorts use them), so that every block
// is taken from malloc and given back to free alike.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (g_counting.load(std::memory_order_relaxed) > 0) g_allocs.fetch_add(1);
  return n > g_limit.load(std::memory_order_relaxed) ? nullptr : std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
  return operator new(n, t);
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
// The total is never reset, so a scope remembers where it began and count() subtracts that.
CountAllocations::CountAllocations() : start_(g_allocs.load()) {
  g_counting.fetch_add(1);
}
CountAllocations::~CountAllocations() {
  g_counting.fetch_sub(1);
}
LimitAllocations::LimitAllocations(std::size_t bytes) {
  g_limit.store(bytes);
}
LimitAllocations::~LimitAllocations() {
  g_limit.store(static_cast<std::size_t>(-1));
}

}  // namespace test
