/*
 * Wraps a key-value store so that a commit leaves a trace in an append-only file: a "pending" line
 * with the changes before the inner store is flushed, and a "done" line after it succeeds.
 * JournalFlushes opens the file and hands its descriptor to the wrapper, which closes it when
 * destroyed. The process can also be made to kill itself after a chosen number of successful
 * flushes.
 */
#include "app/flush_journal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/quote.h"

namespace {

int finished_flushes = 0;  // in this process

class JournalStore final : public engine::KeyValueStore {
 public:
  JournalStore(std::shared_ptr<engine::KeyValueStore> inner, int fd, int kill_after)
      : inner_(std::move(inner)), fd_(fd), kill_after_(kill_after) {
    // Makes the values already in the inner store visible through the wrapper from the start.
    ResetView(inner_->values());
  }
  ~JournalStore() override {
    // Pending changes must be flushed here, while fd_ is open and Commit can still be reached; in
    // the base destructor the override no longer exists.
    if (pending_count() > 0) Flush();
    close(fd_);
  }

 protected:
  bool Commit(const std::vector<Change>& changes) override {
    if (changes.empty()) return true;
    nlohmann::json line = nlohmann::json::object();
    for (const Change& c : changes) {
      // A change without a value is a deletion and appears as null in the journal.
      if (!c.value) {
        line[c.key] = nullptr;
        inner_->DeleteKey(c.key);
      } else if (const int32_t* i = std::get_if<int32_t>(&*c.value)) {
        line[c.key] = *i;
        inner_->SetInt(c.key, *i);
      } else {
        line[c.key] = std::get<std::string>(*c.value);
        inner_->SetString(c.key, std::get<std::string>(*c.value));
      }
    }
    // The journal lines reach the operating system before (and after) the commit, so a kill
    // at any moment leaves them as they were.
    Append("pending " + line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // On failure the journal keeps a "pending" line with no "done" after it, and the flush is not
    // counted.
    if (!inner_->Flush()) return false;
    Append("done");
    // The count is at least 1 when compared, so a kill_after_ of 0 does not match.
    if (++finished_flushes == kill_after_) raise(SIGKILL);
    return true;
  }

 private:
  void Append(const std::string& text) {
    std::string line = text + "\n";
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
      // write may accept only part of the text, so the loop continues with the rest.
      ssize_t n = write(fd_, p, left);
      if (n <= 0) return;
      p += n;
      left -= static_cast<size_t>(n);
    }
  }

  std::shared_ptr<engine::KeyValueStore> inner_;
  int fd_;
  int kill_after_;
};

}  // namespace

std::shared_ptr<engine::KeyValueStore> JournalFlushes(std::shared_ptr<engine::KeyValueStore> store,
                                                      const std::string& journal_path,
                                                      int kill_after_flush) {
  // O_APPEND keeps the lines of earlier runs.
  int fd = open(journal_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    engine::Log::Error("nimbet: cannot open the flush journal " + engine::QuotePath(journal_path));
    return nullptr;
  }
  return std::make_shared<JournalStore>(std::move(store), fd, kill_after_flush);
}
