/*
 * Serves reads and writes from a map in memory and passes the changed keys to the virtual Commit
 * as one batch. Writers change values_ and record just the key in dirty_; Flush looks the values
 * up when it builds the batch. While a Step is open Flush only leaves a note, which the last Step
 * to end carries out.
 */
#include "engine/store/key_value_store.h"

#include <utility>

namespace engine {

int32_t KeyValueStore::GetInt(std::string_view key, int32_t default_value) const {
  auto it = values_.find(key);
  if (it == values_.end()) return default_value;
  const int32_t* v = std::get_if<int32_t>(&it->second);
  return v ? *v : default_value;
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
  MarkDirty(key);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view default_value) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(default_value);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(default_value);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::string(value));
  } else {
    it->second = std::string(value);
  }
  MarkDirty(key);
}

bool KeyValueStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void KeyValueStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  // The key stays in dirty_ after its value is gone; that is how Flush learns of the deletion.
  MarkDirty(key);
}

bool KeyValueStore::Flush() {
  if (open_steps_ > 0) {
    flush_held_ = true;
    return true;
  }
  // Setting a to 1 and then 2, and deleting b, gives two changes: a with 2, and b with no value.
  std::vector<Change> changes;
  changes.reserve(dirty_.size());
  // Each dirty key is written as it stands now, so a set followed by a delete commits the delete.
  for (const std::string& key : dirty_) {
    auto it = values_.find(key);
    if (it == values_.end()) {
      changes.push_back({key, std::nullopt});
    } else {
      changes.push_back({key, it->second});
    }
  }
  if (!Commit(changes)) return false;
  dirty_.clear();
  return true;
}

// The store must not be null. Sharing ownership keeps it alive until the destructor has flushed.
KeyValueStore::Step::Step(std::shared_ptr<KeyValueStore> store) : store_(std::move(store)) {
  ++store_->open_steps_;
}

KeyValueStore::Step::~Step() {
  // With two steps open, the inner one lowers the count to 1 and returns, leaving flush_held_ for
  // the outer. At 0 the Flush below commits instead of noting itself again; if it fails, the keys
  // stay dirty for a later Flush.
  if (--store_->open_steps_ > 0 || !store_->flush_held_) return;
  store_->flush_held_ = false;
  store_->Flush();
}

void KeyValueStore::LoadValue(std::string key, StoreValue value) {
  values_.insert_or_assign(std::move(key), std::move(value));
}

void KeyValueStore::ResetView(std::map<std::string, StoreValue, std::less<>> values) {
  values_ = std::move(values);
  dirty_.clear();
}

void KeyValueStore::MarkDirty(std::string_view key) {
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

}  // namespace engine
