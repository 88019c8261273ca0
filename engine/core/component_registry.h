// A list of live components of one kind, in registration order, so per-frame passes
// (rendering, ray casts) walk them without building a new list each frame. Each world owns
// its registries (World::Slot), so clearing a world empties them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"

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
    if (!c || serials_.count(c)) return;
    serials_.emplace(c, ++next_serial_);
    entries_.push_back({c, next_serial_});
  }
  // Logarithmic; the slot is reclaimed at the next read of entries().
  void Remove(T* c) {
    auto it = serials_.find(c);
    if (it == serials_.end()) return;
    auto e = std::lower_bound(entries_.begin(), entries_.end(), it->second,
                              [](const Entry& a, std::uint64_t s) { return a.serial < s; });
    if (e != entries_.end() && e->serial == it->second) {
      e->component = nullptr;
      ++removed_;
    }
    serials_.erase(it);
  }
  // Registered components, none absent.
  const std::vector<Entry>& entries() const {
    if (removed_ > 0) {
      std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
      removed_ = 0;
    }
    return entries_;
  }
  std::size_t size() const { return serials_.size(); }

  // Alive, enabled, active in the hierarchy and in that world.
  static bool Usable(const T* c, const World& world) {
    return c->IsAlive() && &c->world() == &world && c->isActiveAndEnabled();
  }

 private:
  mutable std::vector<Entry> entries_;  // by serial
  mutable std::size_t removed_ = 0;
  std::unordered_map<const T*, std::uint64_t> serials_;
  std::uint64_t next_serial_ = 0;
};

}  // namespace engine
