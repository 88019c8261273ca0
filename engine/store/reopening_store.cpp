#include "engine/store/reopening_store.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/time.h"

namespace engine {

ReopeningStore::ReopeningStore(std::string path,
                               std::map<std::string, StoreValue, std::less<>> values, Clock clock)
    : path_(std::move(path)), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return Time::realtimeSinceStartup(); };
  ResetView(std::move(values));
}

ReopeningStore::~ReopeningStore() {
  closing_ = true;
  if (pending_count() > 0) Flush();
}

bool ReopeningStore::Commit(const std::vector<Change>& changes) {
  if (changes.empty()) return true;
  if (!file_) {
    // The first try comes with the first flush; the clock is read only from then on.
    double now = closing_ ? 0 : clock_();
    if (!closing_ && tried_ && now < next_try_) return false;
    SqliteStore::OpenFailure failure;
    file_ = SqliteStore::Open(path_, &failure, /*wait_for_lock=*/false);
    if (!file_) {
      // Said once at start; the tries that fail after it are silent.
      tried_ = true;
      next_try_ = now + backoff_;
      backoff_ = std::min(backoff_ * 2, kMaxBackoffSeconds);
      return false;
    }
  }
  // Every change since start is still pending here (the base class drops them only after a
  // commit that worked), so the file gets all of them.
  for (const Change& c : changes) {
    if (!c.value) {
      file_->DeleteKey(c.key);
    } else if (const int32_t* i = std::get_if<int32_t>(&*c.value)) {
      file_->SetInt(c.key, *i);
    } else {
      file_->SetString(c.key, std::get<std::string>(*c.value));
    }
  }
  if (!file_->Flush()) return false;  // the file store logs it and keeps the changes
  if (!told_) {
    told_ = true;
    Log::Plain("store: " + QuotePath(path_) + ": saving works again; " +
               std::to_string(changes.size()) + " changes written");
  }
  return true;
}

}  // namespace engine
