/*
 * Recycles blocks through one free list per size class, last freed first out. Allocate pops a list
 * or falls back to the heap, Free pushes, and Release empties the lists. Requests above kLargest
 * bypass them. A block doesn't record its size, so Free must get the same byte count as Allocate
 * to reach the right list.
 */
#include "engine/core/sequence_frame_pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define NIMBET_POISON(p, n) __asan_poison_memory_region((p), (n))
#define NIMBET_UNPOISON(p, n) __asan_unpoison_memory_region((p), (n))
#else
#define NIMBET_POISON(p, n) ((void)(p), (void)(n))
#define NIMBET_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {
namespace {

// The link sits in the freed block's own first bytes, so the lists need no extra storage.
struct FreeBlock {
  FreeBlock* next;
};

constexpr std::size_t kClasses = SequenceFramePool::kLargest / SequenceFramePool::kGranule;

// Constant-initialised and trivially destructible: frames freed by objects that outlive the
// release at exit still find the lists (and stay reachable from them).
FreeBlock* g_free[kClasses] = {};
std::size_t g_kept = 0;

// 1 to 64 bytes give class 0, 65 gives 1 and 4096 gives 63. Callers turn 0 into 1 first, as 0
// would wrap around.
std::size_t ClassOf(std::size_t bytes) {
  return (bytes + SequenceFramePool::kGranule - 1) / SequenceFramePool::kGranule - 1;
}
std::size_t ClassBytes(std::size_t c) {
  return (c + 1) * SequenceFramePool::kGranule;
}

struct ReleaseAtExit {
  ~ReleaseAtExit() { SequenceFramePool::Release(); }
} g_release_at_exit;

}  // namespace

void* SequenceFramePool::Allocate(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (bytes > kLargest) return ::operator new(bytes);
  const std::size_t c = ClassOf(bytes);
  FreeBlock* b = g_free[c];
  // The whole class size is allocated, not just bytes, so the block can later serve a larger
  // request of its class.
  if (!b) return ::operator new(ClassBytes(c));
  // Must come before b->next is read, since a kept block is poisoned.
  NIMBET_UNPOISON(b, ClassBytes(c));
  g_free[c] = b->next;
  --g_kept;
  return b;
}

void SequenceFramePool::Free(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes == 0) bytes = 1;
  if (bytes > kLargest) {
    ::operator delete(block);
    return;
  }
  const std::size_t c = ClassOf(bytes);
  auto* b = static_cast<FreeBlock*>(block);
  // The link is written before the block is poisoned below.
  b->next = g_free[c];
  g_free[c] = b;
  ++g_kept;
  // A kept block is unreadable until handed out again.
  NIMBET_POISON(b, ClassBytes(c));
}

void SequenceFramePool::Release() noexcept {
  for (std::size_t c = 0; c < kClasses; ++c) {
    while (FreeBlock* b = g_free[c]) {
      NIMBET_UNPOISON(b, ClassBytes(c));
      g_free[c] = b->next;
      ::operator delete(b);
    }
  }
  g_kept = 0;
}

std::size_t SequenceFramePool::KeptBlocks() noexcept {
  return g_kept;
}

}  // namespace engine
