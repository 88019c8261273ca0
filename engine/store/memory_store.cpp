/*
 * Commits changes to a second map in memory, with a switch that makes commits fail.
 */
#include "engine/store/memory_store.h"

#include "engine/core/log.h"

namespace engine {

bool MemoryStore::Commit(const std::vector<Change>& changes) {
  ++flush_count_;
  // Returning before committed_ is touched keeps a failed flush all or nothing.
  if (fail_flushes_) {
    Log::Error("store: memory: flush failed (simulated); " + std::to_string(changes.size()) +
               " changes kept for the next flush");
    return false;
  }
  for (const Change& c : changes) {
    if (c.value) {
      committed_.insert_or_assign(c.key, *c.value);
    } else {
      committed_.erase(c.key);
    }
  }
  return true;
}

}  // namespace engine
