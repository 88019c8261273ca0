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

  // The file store at path (see SqliteStore::Open); when no file store can be opened, a
  // memory-only store so the game still runs (the failure is logged in one line). A healthy
  // file that cannot be written gives a memory store holding its values.
  static std::shared_ptr<KeyValueStore> OpenFile(const std::string& path);
};

}  // namespace engine
