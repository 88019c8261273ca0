// State that libraries above the core keep per world (component registries, the UI's
// pointer dispatch): made on first use and dropped when the world is cleared, so a cleared
// world starts as a new process would.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class WorldSlots {
 public:
  // The world's T, default-constructed on first use.
  template <class T>
  T& Get() {
    std::size_t id = IdOf<T>();
    if (id >= slots_.size()) slots_.resize(id + 1);
    std::shared_ptr<void>& s = slots_[id];
    if (!s) s = std::make_shared<T>();
    return *static_cast<T*>(s.get());
  }
  // Drops every slot; the next Get makes a fresh one.
  void Clear() { slots_.clear(); }

 private:
  static std::size_t NextId();
  // One number per type, the same in every world.
  template <class T>
  static std::size_t IdOf() {
    static const std::size_t id = NextId();
    return id;
  }
  std::vector<std::shared_ptr<void>> slots_;
};

}  // namespace engine
