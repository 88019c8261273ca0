// A list of live components of one kind, in registration order, so per-frame passes
// (rendering, ray casts) walk them without building a new list each frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {

template <class T>
class ComponentRegistry {
 public:
  struct Entry {
    T* component;
    std::uint64_t serial;  // registration order; breaks ties in sorts
  };

  // Adding twice keeps the first registration.
  void Add(T* c) {
    if (!c || Find(c) != entries_.end()) return;
    entries_.push_back({c, ++next_serial_});
  }
  void Remove(T* c) {
    auto it = Find(c);
    if (it != entries_.end()) entries_.erase(it);
  }
  const std::vector<Entry>& entries() const { return entries_; }

  // Alive, enabled, active in the hierarchy and in that world.
  static bool Usable(const T* c, const World& world) {
    return c->IsAlive() && &c->world() == &world && c->isActiveAndEnabled();
  }

 private:
  typename std::vector<Entry>::iterator Find(T* c) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [c](const Entry& e) { return e.component == c; });
  }
  std::vector<Entry> entries_;
  std::uint64_t next_serial_ = 0;
};

}  // namespace engine
