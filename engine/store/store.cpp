/*
 * Keeps the process's one store in a function-local static. Current() fills an empty slot with a
 * memory store and SetCurrent() replaces what is there, while OpenFile() only returns a store,
 * which takes effect once the caller passes it to SetCurrent().
 */
#include "engine/store/store.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"

namespace engine {
namespace {

struct CurrentStore {
  std::shared_ptr<KeyValueStore> store;
  bool is_fallback = false;
};

CurrentStore& State() {
  static CurrentStore state;
  return state;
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
  SqliteStore::ReadOnlyValues kept;
  if (std::shared_ptr<KeyValueStore> file = SqliteStore::Open(path, &kept)) return file;
  // Open has said in one line why; the game runs on what could be read, in memory.
  if (kept.readable) return std::make_shared<MemoryStore>(std::move(kept.values));
  return std::make_shared<MemoryStore>();
}

}  // namespace engine
