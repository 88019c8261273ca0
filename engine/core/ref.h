// Weak handles to scene objects, components and other things that can be destroyed while
// someone still refers to them. A handle reads as absent from the moment its target is
// destroyed, even before the target's memory is released.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& p) : p_(p), raw_(p.get()) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const std::shared_ptr<U>& p)
      : p_(std::shared_ptr<T>(p)), raw_(p.get()) {}
  // From a live raw pointer of an object that is owned by a shared_ptr.
  explicit Ref(T* raw) {
    if (!raw) return;
    p_ = std::static_pointer_cast<T>(raw->shared_from_this());
    raw_ = raw;
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : p_(other.weak()), raw_(other.raw()) {}

  // The target, or nullptr when absent or destroyed. Valid for the current call on the main
  // thread: the world frees destroyed objects only between frames. Handles are used on the
  // main thread only, so a target that is not expired is still there (no lock, no atomic
  // write: a sprite asks its handles several times a frame).
  T* get() const { return raw_ && !p_.expired() && raw_->IsAlive() ? raw_ : nullptr; }
  T* operator->() const {
    T* raw = get();
    assert(raw && "dereferencing an absent handle");
    return raw;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() {
    p_.reset();
    raw_ = nullptr;
  }
  const std::weak_ptr<T>& weak() const { return p_; }
  // The pointer the handle was made from, whether or not its target is still there.
  T* raw() const { return raw_; }
  std::shared_ptr<T> lock() const { return get() ? p_.lock() : nullptr; }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(std::dynamic_pointer_cast<U>(p_.lock()));
  }

 private:
  std::weak_ptr<T> p_;
  T* raw_ = nullptr;
};

}  // namespace engine
