// Persistent key-value store of 32-bit ints and strings, the way the game keeps its progress.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A stored value: a key holds either an int or a string, never both.
using StoreValue = std::variant<int32_t, std::string>;

// Reads and writes go to an in-memory view that always shows the latest writes, flushed or not.
// Flush() makes every change since the previous successful flush durable as one unit; a change
// that was not flushed may be lost when the process ends.
//
// A key written with SetString reads as absent for GetInt (and the other way round); a Set of
// either kind replaces whatever the key held.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // The int stored under key, or default_value when the key is absent or holds a string.
  int32_t GetInt(std::string_view key, int32_t default_value = 0) const;
  void SetInt(std::string_view key, int32_t value);
  // The string stored under key, or default_value when the key is absent or holds an int.
  std::string GetString(std::string_view key, std::string_view default_value = "") const;
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  // Deleting an absent key does nothing.
  void DeleteKey(std::string_view key);

  // Commits every key set or deleted since the last successful flush as one unit. Returns false
  // when that failed: the failure is logged, the changes stay pending and the next Flush retries
  // them, so nothing is lost silently. While a Step of this store lives, Flush only notes that
  // a flush is wanted and returns true; the step's end flushes.
  bool Flush();

  // One step of the game whose keys must reach the file together (the level that starts the
  // ending and the ending's phase; a new turn and the phase it resets). While a Step lives, the
  // Flush calls of everything the step runs are held, and when the outermost Step ends the store
  // flushes once if any was asked for: one transaction, so a process killed at any moment
  // leaves all of the step's keys or none. Never held across a wait of a sequence.
  class Step {
   public:
    explicit Step(std::shared_ptr<KeyValueStore> store);
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    std::shared_ptr<KeyValueStore> store_;
  };

  // Every key and its value as reads see them now (flushed or not).
  const std::map<std::string, StoreValue, std::less<>>& values() const { return values_; }

  // Number of keys changed since the last successful flush.
  int pending_count() const { return static_cast<int>(dirty_.size()); }
  // Forgets the changes not flushed yet, so nothing commits them later: what a process
  // killed now leaves behind. The view keeps showing them until the store is closed.
  void AbandonPending() { dirty_.clear(); }

 protected:
  KeyValueStore() = default;

  // One change to commit: value is absent for a deleted key.
  struct Change {
    std::string key;
    std::optional<StoreValue> value;
  };
  // Makes changes durable, all or nothing; may be called with no changes. False on failure
  // (the implementation logs it).
  virtual bool Commit(const std::vector<Change>& changes) = 0;

  // Fills the view with a value already durable (loading), without marking it changed.
  void LoadValue(std::string key, StoreValue value);
  // Replaces the whole view with durable values and forgets pending changes.
  void ResetView(std::map<std::string, StoreValue, std::less<>> values);
  const std::map<std::string, StoreValue, std::less<>>& view() const { return values_; }

 private:
  void MarkDirty(std::string_view key);

  std::map<std::string, StoreValue, std::less<>> values_;
  std::set<std::string, std::less<>> dirty_;
  int open_steps_ = 0;
  bool flush_held_ = false;  // a Flush came while a step was open
};

}  // namespace engine
