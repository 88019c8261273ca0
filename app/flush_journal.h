// A save store that writes down what it commits, for the kill test (scripts/kill-test.py): each
// flush appends "pending <changes>" to a journal file before the save commits it and "done"
// after, so whoever kills the game at any moment knows what the save must hold.
#pragma once

#include <memory>
#include <string>

#include "engine/store/key_value_store.h"

// Wraps store; absent (logged) when the journal cannot be opened for appending. With
// kill_after_flush > 0, the process kills itself (SIGKILL) right after the flush of that number
// (counted from the process's start, across restarts of the scripted game) has written "done":
// a kill between two flushes, at a point the kill test chooses.
std::shared_ptr<engine::KeyValueStore> JournalFlushes(std::shared_ptr<engine::KeyValueStore> store,
                                                      const std::string& journal_path,
                                                      int kill_after_flush = 0);
