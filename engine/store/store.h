// The process-wide key-value store the game reads and writes its progress through.
#pragma once

#include <memory>
#include <string>

#include "engine/store/key_value_store.h"

namespace engine {

class Store {
 public:
  // The current store; never absent. Until the host sets one it is a memory-only store (a
  // warning says so once), so nothing written then outlives the process.
  static std::shared_ptr<KeyValueStore> Current();
  // Set by the host (the app's start-up, a test). Null goes back to a fresh memory-only store.
  static void SetCurrent(std::shared_ptr<KeyValueStore> store);

  // The file store at path (see SqliteStore::Open). When the file cannot be opened for writing
  // (a lock, a full disk, a folder not writable or not there) but its values could be read, or
  // there is no file yet, a ReopeningStore that holds those values and writes the changes as
  // soon as the file can be written. When something at path cannot be read at all (a FIFO, a
  // folder, a damaged file that cannot be set aside), a memory-only store, so the game still
  // runs. Either way the failure is logged in one line.
  static std::shared_ptr<KeyValueStore> OpenFile(const std::string& path);
};

}  // namespace engine
