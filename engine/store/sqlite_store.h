// The key-value store kept in an SQLite file in the app's data folder.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/store/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One table of key -> int or text. The whole table is read into memory when the store opens
// (it holds a few dozen keys), so reads never touch the disk; writes wait in memory until
// Flush(), which writes them in one transaction.
//
// Durability: the file is in WAL mode with synchronous=NORMAL. A commit has reached the
// operating system before Flush() returns, so it survives the process being killed at any
// point; only a power loss or OS crash can lose the last commits (never corrupt the file).
// A process kill is what the game must survive; an fsync per flush (synchronous=FULL) would make
// each flush some 25 times slower (median 0.34 ms against 0.013 ms on the development machine,
// milliseconds on a phone) for a protection the game does not need.
class SqliteStore final : public KeyValueStore {
 public:
  // The values of a healthy file that could be read but not opened for writing.
  struct ReadOnlyValues {
    bool readable = false;
    std::map<std::string, StoreValue, std::less<>> values;
  };

  // Opens the store at path (e.g. "<data-dir>/prefs.sqlite"), creating it when missing. Only a
  // file SQLite reports as corrupt or as no database is damage: it is set aside as
  // "<path>.damaged-<n>" (its -wal and -shm files as "<path>.damaged-<n>-wal" / "-shm"; never
  // deleted), with one error line, and a fresh store starts from defaults. Absent, with one log
  // line, when no store can be opened: a missing folder, a file that is not a regular file (a
  // FIFO), a file locked by another process or one that cannot be set aside. A healthy file that
  // cannot be written (a full disk, a read-only folder) is kept untouched; when kept is given,
  // its values are read into it (readable set), so the caller can run on them.
  static std::unique_ptr<SqliteStore> Open(const std::string& path, ReadOnlyValues* kept = nullptr);

  // Flushes pending changes first, so an orderly shutdown keeps them.
  ~SqliteStore() override;

  const std::string& path() const { return path_; }

 protected:
  bool Commit(const std::vector<Change>& changes) override;

 private:
  struct Statements {
    sqlite3_stmt* select_all = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
  };

  SqliteStore(std::string path, sqlite3* db, Statements statements);
  bool WriteChange(const Change& change, std::string* why);
  void ReportFlushFailure(const std::string& what, size_t change_count);

  std::string path_;
  sqlite3* db_;
  Statements stmts_;
  int failed_flushes_ = 0;  // consecutive failures; the first of a run is logged
};

}  // namespace engine
