// The storage of a sprite's parts, kept from one build to the next: a rebuilt sprite builds
// its new parts where its old ones lay, so a sprite switching among animations allocates no
// part once it has had as many parts as the new animation has. A released part is destroyed
// at once (nothing it held outlives it); only its storage is kept.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "anim/player/kf_part.h"

class KfPartPool {
 public:
  KfPartPool() = default;
  KfPartPool(const KfPartPool&) = delete;
  KfPartPool& operator=(const KfPartPool&) = delete;
  ~KfPartPool() {
    for (void* p : spare_) Deallocate(p);
  }

  // A new part built from args, in kept storage when there is some. The part may be deleted
  // as any other (its storage comes from the operator new that 'new KfPart' calls).
  template <class... Args>
  std::unique_ptr<KfPart> Make(Args&&... args) {
    void* mem = nullptr;
    if (spare_.empty()) {
      mem = Allocate();
    } else {
      mem = spare_.back();
      spare_.pop_back();
    }
    try {
      return std::unique_ptr<KfPart>(::new (mem) KfPart(std::forward<Args>(args)...));
    } catch (...) {
      spare_.push_back(mem);  // the slot it came from is still there
      throw;
    }
  }

  // Destroys part and keeps its storage for a later Make.
  void Release(std::unique_ptr<KfPart> part) {
    if (!part) return;
    // Room first: should growing fail, part is still deleted as usual.
    if (spare_.size() == spare_.capacity()) spare_.reserve(std::max<size_t>(8, spare_.size() * 2));
    KfPart* p = part.release();
    p->~KfPart();
    spare_.push_back(p);
  }

  size_t spareCount() const { return spare_.size(); }

 private:
  // Where the heap aligns less than a part needs (8 bytes on wasm32), 'new KfPart' takes the
  // aligned operator new, and 'delete' the aligned operator delete: so do these.
  static constexpr bool kOverAligned = alignof(KfPart) > __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  static void* Allocate() {
    if constexpr (kOverAligned)
      return ::operator new (sizeof(KfPart), std::align_val_t{alignof(KfPart)});
    else
      return ::operator new(sizeof(KfPart));
  }
  static void Deallocate(void* p) noexcept {
    if constexpr (kOverAligned)
      ::operator delete (p, std::align_val_t{alignof(KfPart)});
    else
      ::operator delete(p);
  }
  std::vector<void*> spare_;
};
