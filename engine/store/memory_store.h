// In-memory key-value store for tests: same semantics as the file store, nothing on disk.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/store/key_value_store.h"

namespace engine {

// Keeps a "durable" copy that only Flush() updates, so a test can end a simulated process with
// DiscardUnflushed() and see exactly what a real store would have kept.
class MemoryStore final : public KeyValueStore {
 public:
  MemoryStore() = default;
  // Starts with values as already durable (a store read from a file it cannot write).
  explicit MemoryStore(std::map<std::string, StoreValue, std::less<>> values) : committed_(values) {
    ResetView(std::move(values));
  }

  // Number of Flush() calls so far, successful or not.
  int flush_count() const { return flush_count_; }
  // Drops every change since the last successful flush, as a killed process would lose them.
  void DiscardUnflushed() { ResetView(committed_); }
  // While set, every flush fails (and logs) and keeps its changes pending.
  void set_fail_flushes(bool fail) { fail_flushes_ = fail; }
  // The values a new process would read.
  const std::map<std::string, StoreValue, std::less<>>& committed() const { return committed_; }

 protected:
  bool Commit(const std::vector<Change>& changes) override;

 private:
  std::map<std::string, StoreValue, std::less<>> committed_;
  int flush_count_ = 0;
  bool fail_flushes_ = false;
};

}  // namespace engine
