// A save store that writes down what it commits, for the kill test (scripts/kill-test.sh): each
// flush appends "pending <changes>" to a journal file before the save commits it and "done"
// after, so whoever kills the game at any moment knows what the save must hold.
#pragma once

#include <memory>
#include <string>

#include "engine/store/key_value_store.h"

// Wraps store; absent (logged) when the journal cannot be opened for appending.
std::shared_ptr<engine::KeyValueStore> JournalFlushes(std::shared_ptr<engine::KeyValueStore> store,
                                                      const std::string& journal_path);
