// `nimbet --reset`: removes the save of a data folder (the progress store and the journal files
// SQLite keeps beside it) without asking, and says what it removed. The pictures the game wrote
// there (gallery/, outbox/, screenshots) and stores set aside as damaged stay.
#pragma once

#include <ostream>
#include <string>

// The save's files in data_dir; the store is "prefs.sqlite".
inline constexpr const char* kSaveFile = "prefs.sqlite";

// Removes the save of data_dir, writing one line per file removed (or one saying there was no
// save) to out. False, with the reason on err, when a file of the save could not be removed.
bool ResetSave(const std::string& data_dir, std::ostream& out, std::ostream& err);
