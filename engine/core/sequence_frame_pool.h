// Storage for sequences: their coroutine frames and the world's records of them. A freed
// block is kept in a free list of its size class and handed out again, so starting a sequence
// whose frame size was seen before does not touch the heap. Main thread only, as the world is.
// The kept blocks go back to the heap on Release (the process reset calls it) and at program
// end; blocks in use are not affected.
#pragma once

#include <cstddef>

namespace engine {

class SequenceFramePool {
 public:
  // Blocks are kept in classes of this many bytes; larger ones come from the heap each time.
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kLargest = 4096;

  // A block of at least bytes, aligned as the ordinary operator new aligns.
  static void* Allocate(std::size_t bytes);
  // Takes back a block from Allocate with the same bytes.
  static void Free(void* block, std::size_t bytes) noexcept;
  // Gives every kept block back to the heap.
  static void Release() noexcept;
  // Blocks kept for reuse, for tests and benchmarks.
  static std::size_t KeptBlocks() noexcept;
};

}  // namespace engine
