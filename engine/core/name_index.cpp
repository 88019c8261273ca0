#include "engine/core/name_index.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

void NameIndex::Insert(Map::value_type& entry, GameObject* obj) {
  auto& list = entry.second.objects;
  if (list.empty()) --empty_;
  obj->name_entry_ = &entry;
  // Objects are nearly always added in creation order: the search is for renames.
  if (list.empty() || list.back()->serial() < obj->serial()) {
    list.push_back(obj);
    return;
  }
  auto at = std::lower_bound(list.begin(), list.end(), obj->serial(),
                             [](const GameObject* o, std::uint64_t s) { return o->serial() < s; });
  list.insert(at, obj);
}

void NameIndex::Add(GameObject* obj) {
  auto it = names_.find(std::string_view(obj->name()));
  if (it == names_.end()) {
    it = names_.emplace(obj->name(), Bucket{}).first;
    ++empty_;
  }
  Insert(*it, obj);
}

void NameIndex::Rename(GameObject* obj) {
  if (auto* entry = static_cast<Map::value_type*>(obj->name_entry_)) {
    auto& list = entry->second.objects;
    list.erase(std::remove(list.begin(), list.end(), obj), list.end());
    if (list.empty()) ++empty_;
  }
  Add(obj);
  if (obj->tornDown()) MarkReleased(obj);
}

std::span<GameObject* const> NameIndex::Lookup(std::string_view name) const {
  auto it = names_.find(name);
  if (it == names_.end()) return {};
  return it->second.objects;
}

void NameIndex::MarkReleased(GameObject* obj) {
  auto* entry = static_cast<Map::value_type*>(obj->name_entry_);
  if (!entry || entry->second.dirty) return;
  entry->second.dirty = true;
  dirty_.push_back(entry);
}

void NameIndex::DropReleased() {
  for (Map::value_type* entry : dirty_) {
    Bucket& b = entry->second;
    b.dirty = false;
    bool had = !b.objects.empty();
    std::erase_if(b.objects, [](GameObject* o) {
      if (!o->tornDown()) return false;
      o->name_entry_ = nullptr;
      return true;
    });
    if (had && b.objects.empty()) ++empty_;
  }
  dirty_.clear();
  // Scenes made again and again reuse their names' buckets; names used once do not pile up.
  if (empty_ > 64 && empty_ * 2 > names_.size()) {
    std::erase_if(names_, [](const Map::value_type& e) { return e.second.objects.empty(); });
    empty_ = 0;
  }
}

void NameIndex::Clear() {
  names_.clear();
  dirty_.clear();
  empty_ = 0;
}

}  // namespace engine
