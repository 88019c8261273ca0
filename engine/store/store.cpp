#include "engine/store/store.h"

#include <utility>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/store/memory_store.h"
#include "engine/store/reopening_store.h"
#include "engine/store/sqlite_store.h"

namespace engine {
namespace {

struct CurrentStore {
  std::shared_ptr<KeyValueStore> store;
  bool is_fallback = false;
};

CurrentStore& State() {
  return Context::Current().Slot<CurrentStore>();
}

}  // namespace

std::shared_ptr<KeyValueStore> Store::Current() {
  CurrentStore& s = State();
  if (!s.store) {
    s.store = std::make_shared<MemoryStore>();
    // The flag stays set when the store is replaced, so a later return to a memory store does not
    // repeat the warning.
    if (!s.is_fallback) Log::Warning("store: no store set; progress is kept in memory only");
    s.is_fallback = true;
  }
  return s.store;
}

void Store::SetCurrent(std::shared_ptr<KeyValueStore> store) {
  CurrentStore& s = State();
  s.store = std::move(store);
}

std::shared_ptr<KeyValueStore> Store::OpenFile(const std::string& path) {
  SqliteStore::OpenFailure failure;
  if (std::shared_ptr<KeyValueStore> file = SqliteStore::Open(path, &failure)) return file;
  if (failure.readable || !failure.had_file) {
    // The game runs on what the file holds (or, with no file, on defaults), so writing its
    // changes into the file later loses nothing of it: they wait until the file can be written.
    Log::Warning("store: " + QuotePath(path) + ": " + failure.why +
                 (failure.readable ? "; the saved progress is read" : "") +
                 "; changes are kept and saved as soon as the file can be written");
    return std::make_shared<ReopeningStore>(path, std::move(failure.values));
  }
  // Something is there that could not be read: the session's changes written into it later
  // would mix with progress the game never saw. They stay in memory.
  Log::Error("store: " + QuotePath(path) + ": " + failure.why + "; progress will not be saved");
  return std::make_shared<MemoryStore>();
}

}  // namespace engine
