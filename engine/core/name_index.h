// The world's objects by name, each name's objects in creation order, so finding an object
// by name costs the same however many objects there are.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;

class NameIndex {
 public:
  // Adds obj under its current name.
  void Add(GameObject* obj);
  // Moves obj to its current name.
  void Rename(GameObject* obj);
  // The objects named name in creation order (destroyed ones too, until dropped).
  std::span<GameObject* const> Lookup(std::string_view name) const;
  // Notes that obj (torn down) is about to be released; DropReleased removes it.
  void MarkReleased(GameObject* obj);
  // Removes every torn-down object of the names marked since the last call; linear in the
  // objects of those names.
  void DropReleased();
  void Clear();

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // A name's objects by creation serial: most names have one, held without a list.
  struct Bucket {
    GameObject* one = nullptr;      // the only object, while many is empty
    std::vector<GameObject*> many;  // every object, once a second came
    bool dirty = false;
    bool empty() const { return !one && many.empty(); }
    std::span<GameObject* const> view() const {
      if (!many.empty()) return many;
      return one ? std::span<GameObject* const>(&one, 1) : std::span<GameObject* const>();
    }
  };
  using Map = std::unordered_map<std::string, Bucket, Hash, std::equal_to<>>;
  void Insert(Map::value_type& entry, GameObject* obj);
  Map names_;
  std::vector<Map::value_type*> dirty_;
  std::size_t empty_ = 0;  // buckets left empty; swept when they outnumber the others
  bool sweep_due_ = false;
};

}  // namespace engine
