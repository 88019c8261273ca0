// The save while its file cannot be opened for writing: changes wait in memory and reach the
// file as soon as it can be written again.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/store/key_value_store.h"
#include "engine/store/sqlite_store.h"

namespace engine {

// Stands for the file store at path while another process holds the file locked, the disk is
// full or the folder cannot be written. Reads see the values given at start (what the file held,
// or nothing when there was no file) and every change since. A flush tries the writable open
// again, without waiting for a lock and at most once per backoff period (1 s after a failed try,
// doubling up to 30 s), so a frame never stalls on it; failed flushes keep their changes, as
// the file store's do. The first flush that opens the file commits every change made since
// start, says so in one log line, and from then on the store writes through the file store.
class ReopeningStore final : public KeyValueStore {
 public:
  // Seconds that never go back; Time::realtimeSinceStartup unless a test gives its own.
  using Clock = std::function<double()>;

  ReopeningStore(std::string path, std::map<std::string, StoreValue, std::less<>> values,
                 Clock clock = {});
  // Tries once more, whatever the backoff, to write changes not flushed yet.
  ~ReopeningStore() override;

  bool is_open() const { return file_ != nullptr; }

  static constexpr double kFirstBackoffSeconds = 1;
  static constexpr double kMaxBackoffSeconds = 30;

 protected:
  bool Commit(const std::vector<Change>& changes) override;

 private:
  std::string path_;
  Clock clock_;
  std::unique_ptr<SqliteStore> file_;
  bool tried_ = false;  // next_try_ is set
  double next_try_ = 0;
  double backoff_ = kFirstBackoffSeconds;
  bool closing_ = false;
  bool told_ = false;  // "saving works again" was logged
};

}  // namespace engine
