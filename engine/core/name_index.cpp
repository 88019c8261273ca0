#include "engine/core/name_index.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

void NameIndex::Insert(Map::value_type& entry, GameObject* obj) {
  Bucket& b = entry.second;
  // A torn-down object is never found again: a new one of its name (a scene loaded anew)
  // takes its place rather than starting a list.
  if (b.one && b.one->tornDown()) {
    b.one->name_entry_ = nullptr;
    b.one = nullptr;
    ++empty_;
  }
  if (b.empty()) --empty_;
  obj->name_entry_ = &entry;
  if (b.many.empty() && !b.one) {
    b.one = obj;
    return;
  }
  if (b.one) b.many.push_back(std::exchange(b.one, nullptr));
  // Objects are nearly always added in creation order: the search is for renames.
  if (b.many.back()->serial() < obj->serial()) {
    b.many.push_back(obj);
    return;
  }
  auto at = std::lower_bound(b.many.begin(), b.many.end(), obj->serial(),
                             [](const GameObject* o, std::uint64_t s) { return o->serial() < s; });
  b.many.insert(at, obj);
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
    Bucket& b = entry->second;
    if (b.one == obj) b.one = nullptr;
    b.many.erase(std::remove(b.many.begin(), b.many.end(), obj), b.many.end());
    if (b.empty()) ++empty_;
  }
  Add(obj);
  if (obj->tornDown()) MarkReleased(obj);
}

std::span<GameObject* const> NameIndex::Lookup(std::string_view name) const {
  auto it = names_.find(name);
  if (it == names_.end()) return {};
  return it->second.view();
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
    bool had = !b.empty();
    auto gone = [](GameObject* o) {
      if (!o->tornDown()) return false;
      o->name_entry_ = nullptr;
      return true;
    };
    if (b.one && gone(b.one)) b.one = nullptr;
    std::erase_if(b.many, gone);
    if (had && b.empty()) ++empty_;
  }
  dirty_.clear();
  // Names used once do not pile up, but a scene made anew right after its old copy went
  // reuses its names' entries: sweep only when two releases in a row find most entries empty.
  bool crowded = empty_ > 64 && empty_ * 2 > names_.size();
  if (crowded && sweep_due_) {
    std::erase_if(names_, [](const Map::value_type& e) { return e.second.empty(); });
    empty_ = 0;
    crowded = false;
  }
  sweep_due_ = crowded;
}

void NameIndex::Clear() {
  names_.clear();
  dirty_.clear();
  empty_ = 0;
  sweep_due_ = false;
}

}  // namespace engine
