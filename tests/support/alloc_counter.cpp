/*
 * Counts heap requests by standing in for the global new and delete, and can make requests abort
 * or fail. Each form of new goes through Allocate or AllocateAligned, which count first, then test
 * the trap, then the size limit, and only then ask the C library. The throwing forms turn a null
 * result into std::bad_alloc, while the no-throw forms hand it on. The functions in namespace test
 * read and set the same atomics, so a setting made on one thread acts on the whole program.
 */
#include "tests/support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every plain, array, no-throw and aligned form of new and delete is replaced as one family
// over malloc and free, so memory that code allocates with one form and frees with another
// (as the GL driver's does) still pairs up.

namespace {

std::atomic<long> g_allocs{0};
std::atomic<bool> g_trap{false};
// No size is greater than the largest size_t, so this value means no limit.
std::atomic<std::size_t> g_limit{static_cast<std::size_t>(-1)};

// Reports failure as null so that throwing and no-throw forms can share it. A refused request has
// already been counted.
void* Allocate(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (g_trap.load(std::memory_order_relaxed)) std::abort();
  if (n > g_limit.load(std::memory_order_relaxed)) return nullptr;
  // malloc(0) may return null, which the callers would take for a failure.
  return std::malloc(n ? n : 1);
}

void* AllocateAligned(std::size_t n, std::align_val_t al) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (g_trap.load(std::memory_order_relaxed)) std::abort();
  if (n > g_limit.load(std::memory_order_relaxed)) return nullptr;
  // With a = 64, 72 bytes become (72 + 63) / 64 * 64 = 128, and 0 bytes become 0 + 64 = 64.
  const std::size_t a = static_cast<std::size_t>(al);
  // aligned_alloc wants a size that is a whole number of alignments, and not zero.
  return std::aligned_alloc(a, (n + a - 1) / a * a + (n ? 0 : a));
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
void* operator new(std::size_t n, std::align_val_t al) {
  if (void* p = AllocateAligned(n, al)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t al) {
  if (void* p = AllocateAligned(n, al)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t al, const std::nothrow_t&) noexcept {
  return AllocateAligned(n, al);
}
void* operator new[](std::size_t n, std::align_val_t al, const std::nothrow_t&) noexcept {
  return AllocateAligned(n, al);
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
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace test {

long AllocationCount() {
  return g_allocs.load(std::memory_order_relaxed);
}

void TrapAllocations(bool on) {
  g_trap.store(on, std::memory_order_relaxed);
}

LimitAllocations::LimitAllocations(std::size_t bytes) {
  g_limit.store(bytes, std::memory_order_relaxed);
}
// Lifts the limit altogether instead of restoring an earlier one, so two limits must not overlap.
LimitAllocations::~LimitAllocations() {
  g_limit.store(static_cast<std::size_t>(-1), std::memory_order_relaxed);
}

}  // namespace test
