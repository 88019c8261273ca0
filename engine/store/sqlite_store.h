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
  // Why Open gave no store. A caller that asks for it says so itself: Open logs nothing then.
  struct OpenFailure {
    std::string why;        // e.g. "cannot write (database is locked)", "not a regular file"
    bool had_file = false;  // something was at path
    // A healthy file that could not be opened for writing: values holds what it holds.
    bool readable = false;
    std::map<std::string, StoreValue, std::less<>> values;
  };

  // Opens the store at path (e.g. "<data-dir>/prefs.sqlite"), creating it when missing. Only a
  // file SQLite reports as corrupt or as no database is damage: it is set aside as
  // "<path>.damaged-<n>" (its -wal and -shm files as "<path>.damaged-<n>-wal" / "-shm"; never
  // deleted), with one error line, and a fresh store starts from defaults. Absent when no store
  // can be opened: a missing folder, a file that is not a regular file (a FIFO, a folder), a
  // file locked by another process, a full disk, one that cannot be set aside. A healthy file
  // that cannot be written is kept untouched; its values are read into failure when given.
  // Without failure the cause is logged in one line. With wait_for_lock false, a file another
  // process holds locked fails at once rather than after a short wait (a flush still waits).
  static std::unique_ptr<SqliteStore> Open(const std::string& path, OpenFailure* failure = nullptr,
                                           bool wait_for_lock = true);

  // Flushes pending changes first, so an orderly shutdown keeps them.
  ~SqliteStore() override;

  const std::string& path() const { return path_; }
  // Why the last flush failed; empty after a successful one.
  const std::string& last_error() const { return last_error_; }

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
  std::string last_error_;
};

}  // namespace engine
