// The value objects of one loaded animation (the structured values of its keys and frames),
// made side by side in a few large blocks instead of one allocation per track. Every key and
// frame holds its object through a pointer that shares ownership of the whole arena, so an
// object stays valid for as long as anyone holds one of them, whatever became of the asset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

class KfaValueArena {
 public:
  KfaValueArena() = default;
  KfaValueArena(const KfaValueArena&) = delete;
  KfaValueArena& operator=(const KfaValueArena&) = delete;
  ~KfaValueArena() {
    for (auto run = runs_.rbegin(); run != runs_.rend(); ++run)
      run->destroy(run->first, run->count);
    for (void* block : blocks_) ::operator delete(block);
  }

  // n default objects of class T side by side, destroyed with the arena.
  template <class T>
  T* Make(size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    Grow(runs_);
    T* first = static_cast<T*>(Allocate(n * sizeof(T)));
    // Copies of one default object: the copy is inline where the default constructor may not be.
    static const T kDefault{};
    std::uninitialized_fill_n(first, n, kDefault);
    runs_.push_back({first, n, &DestroyRun<T>});
    return first;
  }

 private:
  // Blocks of this size hold the objects of many tracks; a request of more than a quarter of
  // one gets a block of its own.
  static constexpr size_t kBlockBytes = size_t{64} << 10;
  static constexpr size_t kAlign = alignof(std::max_align_t);

  void* Allocate(size_t bytes) {
    bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
    if (bytes > left_) {
      Grow(blocks_);
      if (bytes > kBlockBytes / 4) {
        void* own = ::operator new(bytes);
        blocks_.push_back(own);
        return own;
      }
      auto* block = static_cast<std::byte*>(::operator new(kBlockBytes));
      blocks_.push_back(block);
      next_ = block;
      left_ = kBlockBytes;
    }
    void* p = next_;
    next_ += bytes;
    left_ -= bytes;
    return p;
  }

  // Room for one more entry made before the entry's object or block, so that adding the entry
  // cannot fail once they are made.
  template <class V>
  static void Grow(V& v) {
    if (v.size() == v.capacity()) v.reserve(2 * v.size() + 16);
  }

  template <class T>
  static void DestroyRun(void* first, size_t n) {
    std::destroy_n(static_cast<T*>(first), n);
  }

  struct Run {
    void* first;
    size_t count;
    void (*destroy)(void*, size_t);
  };
  std::vector<Run> runs_;
  std::vector<void*> blocks_;
  std::byte* next_ = nullptr;
  size_t left_ = 0;
};
