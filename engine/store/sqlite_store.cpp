#include "engine/store/sqlite_store.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/quote.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A second process holding the file (a second copy of the app, a test) makes a flush wait this
// long before it fails and keeps its changes for the next one.
constexpr int kBusyTimeoutMs = 100;

// Files SQLite keeps beside the store; they travel with it when it is set aside.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

using ValueMap = std::map<std::string, StoreValue, std::less<>>;

struct OpenError {
  int code = SQLITE_OK;
  std::string message;
};

struct Opened {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmts[6] = {};
  ValueMap values;
  int ignored = 0;  // rows whose value is neither a 32-bit int nor text
};

constexpr const char* kStatementSql[6] = {
    "SELECT key, value FROM kv",
    ("INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
     "excluded.value"),
    "DELETE FROM kv WHERE key = ?1",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};

void CloseOpened(Opened& o) {
  for (sqlite3_stmt*& s : o.stmts) {
    sqlite3_finalize(s);
    s = nullptr;
  }
  sqlite3_close_v2(o.db);
  o.db = nullptr;
}

// A save file is outside input: whatever schema it brings only stores data. Triggers and views
// never run, the schema may call only harmless functions, and defensive mode keeps statements
// from writing the schema or the file's header directly. Set on every connection before it
// reads anything.
void KeepSchemaInert(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

// Runs one statement to its end; the first column of its first row, if any, goes to first_text.
bool RunSql(sqlite3* db, const char* sql, OpenError* err, std::string* first_text = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  bool first = true;
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && first && first_text) {
      const unsigned char* t = sqlite3_column_text(stmt, 0);
      *first_text = t ? reinterpret_cast<const char*>(t) : "";
    }
    if (rc == SQLITE_ROW) first = false;
  }
  if (rc != SQLITE_DONE) *err = {rc, sqlite3_errmsg(db)};
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

bool ReadAll(Opened& o, OpenError* err) {
  sqlite3_stmt* stmt = o.stmts[0];
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    int type = sqlite3_column_type(stmt, 1);
    if (type == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        ++o.ignored;
        continue;
      }
      o.values.insert_or_assign(std::move(key), static_cast<int32_t>(v));
    } else if (type == SQLITE_TEXT) {
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
      o.values.insert_or_assign(
          std::move(key),
          std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 1))));
    } else {
      ++o.ignored;
    }
  }
  if (rc != SQLITE_DONE) *err = {rc, sqlite3_errmsg(o.db)};
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE;
}

// Looks at an existing file through a read-only connection, which can neither checkpoint nor
// delete a -wal file, so a file found damaged is set aside exactly as it was found.
bool CheckExisting(const std::string& path, int busy_ms, OpenError* err) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  bool ok = rc == SQLITE_OK;
  if (!ok) *err = {rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
  if (ok) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busy_ms);
    KeepSchemaInert(db);
  }
  std::string check, has_table;
  ok = ok && RunSql(db, "PRAGMA quick_check", err, &check);
  if (ok && check != "ok") {
    *err = {SQLITE_CORRUPT, "integrity check failed: " + check};
    ok = false;
  }
  ok = ok && RunSql(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'kv'", err, &has_table);
  if (ok && has_table != "0") {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, kStatementSql[0], -1, &stmt, nullptr) != SQLITE_OK) {
      // A "kv" of another layout: the file is not ours.
      *err = {SQLITE_CORRUPT, std::string("unexpected table layout: ") + sqlite3_errmsg(db)};
      ok = false;
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close_v2(db);
  return ok;
}

// Opens the file for use and reads it. On failure everything is closed again.
bool OpenForUse(const std::string& path, int busy_ms, Opened& o, OpenError* err) {
  int rc =
      sqlite3_open_v2(path.c_str(), &o.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *err = {rc, o.db ? sqlite3_errmsg(o.db) : sqlite3_errstr(rc)};
    CloseOpened(o);
    return false;
  }
  sqlite3_extended_result_codes(o.db, 1);
  sqlite3_busy_timeout(o.db, busy_ms);
  KeepSchemaInert(o.db);
  std::string mode;
  bool ok =
      RunSql(o.db, "PRAGMA journal_mode=WAL", err, &mode) &&
      RunSql(o.db, "PRAGMA synchronous=NORMAL", err) &&
      RunSql(o.db,
             "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
             err);
  for (int i = 0; ok && i < 6; ++i) {
    rc = sqlite3_prepare_v3(o.db, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &o.stmts[i],
                            nullptr);
    if (rc != SQLITE_OK) {
      *err = {rc, sqlite3_errmsg(o.db)};
      ok = false;
    }
  }
  ok = ok && ReadAll(o, err);
  if (!ok) {
    CloseOpened(o);
    return false;
  }
  if (mode != "wal")
    Log::Warning("store: " + QuotePath(path) + ": WAL journal unavailable, using \"" + mode + "\"");
  return true;
}

// Only a file SQLite reports as corrupt, or as no database at all, is damage. Anything else (a
// full disk, a read-only folder, a busy file, short memory) says nothing about the file, which
// is kept as it is.
bool IsDamage(const OpenError& err) {
  int primary = err.code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The file's values through an immutable read-only connection, which needs neither a -shm file
// nor a lock: what a store that cannot write (a full disk, a read-only folder) still reads.
bool ReadImmutable(const std::string& path, ValueMap* values, int* ignored, OpenError* err) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* kHex = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
      uri += kHex[static_cast<unsigned char>(c) & 0xf];
    } else {
      uri += c;
    }
  }
  uri += "?immutable=1";
  Opened o;
  int rc = sqlite3_open_v2(uri.c_str(), &o.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  bool ok = rc == SQLITE_OK;
  if (!ok) *err = {rc, o.db ? sqlite3_errmsg(o.db) : sqlite3_errstr(rc)};
  if (ok) KeepSchemaInert(o.db);
  std::string has_table;
  ok = ok && RunSql(o.db, "SELECT count(*) FROM sqlite_schema WHERE name = 'kv'", err, &has_table);
  if (ok && has_table != "0") {
    rc = sqlite3_prepare_v2(o.db, kStatementSql[0], -1, &o.stmts[0], nullptr);
    if (rc != SQLITE_OK) *err = {rc, sqlite3_errmsg(o.db)};
    ok = rc == SQLITE_OK && ReadAll(o, err);
  }
  if (ok) {
    *values = std::move(o.values);
    *ignored = o.ignored;
  }
  CloseOpened(o);
  return ok;
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Renames path and its side files to the first free "<path>.damaged-<n>". On failure, why says
// what went wrong; the caller must not open a fresh store then (a stale WAL would be applied).
bool SetAside(const std::string& path, std::string* aside, std::string* why) {
  for (int n = 1;; ++n) {
    *aside = path + ".damaged-" + std::to_string(n);
    bool free = !Exists(*aside);
    for (const char* side : kSideFiles) free = free && !Exists(*aside + side);
    if (free) break;
  }
  std::error_code ec;
  fs::rename(path, *aside, ec);
  for (const char* side : kSideFiles) {
    if (ec) break;
    if (Exists(path + side)) fs::rename(path + side, *aside + side, ec);
  }
  if (ec) *why = ec.message();
  return !ec;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, OpenFailure* failure,
                                               bool wait_for_lock) {
  // Says why no store opened: to the caller that asked, else in the log.
  auto fail = [&](std::string why, bool had_file) -> std::unique_ptr<SqliteStore> {
    if (failure) {
      failure->why = std::move(why);
      failure->had_file = had_file;
    } else {
      Log::Error("store: " + QuotePath(path) + ": " + why + "; progress will not be saved");
    }
    return nullptr;
  };
  const int busy_ms = wait_for_lock ? kBusyTimeoutMs : 0;
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  bool is_file = fs::exists(status);
  if (is_file && !fs::is_regular_file(status)) {
    // A FIFO or a device would block or feed SQLite garbage: never open one.
    return fail("not a regular file", true);
  }
  OpenError err;
  if (is_file && !CheckExisting(path, busy_ms, &err) && IsDamage(err)) {
    std::string aside, why;
    if (!SetAside(path, &aside, &why))
      return fail(err.message + "; could not set it aside (" + why + ")", true);
    Log::Error("store: " + QuotePath(path) + ": " + err.message + "; set aside as " +
               QuotePath(aside));
    is_file = false;
  }
  Opened o;
  if (!OpenForUse(path, busy_ms, o, &err)) {
    // A healthy file that cannot be opened for writing (a full disk, a read-only folder, a
    // lock) is kept as it is; its progress is still read for a caller that runs on it.
    int ignored = 0;
    OpenError read_err;
    if (is_file && failure && ReadImmutable(path, &failure->values, &ignored, &read_err)) {
      failure->readable = true;
      return fail("cannot write (" + err.message + ")", true);
    }
    return fail("cannot open (" + err.message + ")", is_file);
  }
  if (o.ignored > 0) {
    Log::Warning("store: " + QuotePath(path) + ": " + std::to_string(o.ignored) +
                 " values that are neither a 32-bit int nor text ignored");
  }
  // Opened without waiting or not, a flush waits a little for another process's lock.
  sqlite3_busy_timeout(o.db, kBusyTimeoutMs);
  Statements s{o.stmts[0], o.stmts[1], o.stmts[2], o.stmts[3], o.stmts[4], o.stmts[5]};
  auto store = std::unique_ptr<SqliteStore>(new SqliteStore(path, o.db, s));
  store->ResetView(std::move(o.values));
  return store;
}

SqliteStore::SqliteStore(std::string path, sqlite3* db, Statements statements)
    : path_(std::move(path)), db_(db), stmts_(statements) {}

SqliteStore::~SqliteStore() {
  if (pending_count() > 0) Flush();
  for (sqlite3_stmt* s : {stmts_.select_all, stmts_.upsert, stmts_.erase, stmts_.begin,
                          stmts_.commit, stmts_.rollback}) {
    sqlite3_finalize(s);
  }
  sqlite3_close_v2(db_);
}

namespace {

// Runs a statement that returns no rows; on failure the reason goes to why.
bool StepDone(sqlite3* db, sqlite3_stmt* stmt, std::string* why) {
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE && why) *why = sqlite3_errmsg(db);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc == SQLITE_DONE;
}

}  // namespace

bool SqliteStore::WriteChange(const Change& change, std::string* why) {
  sqlite3_stmt* stmt = change.value ? stmts_.upsert : stmts_.erase;
  sqlite3_bind_text64(stmt, 1, change.key.data(), change.key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (change.value) {
    if (const int32_t* i = std::get_if<int32_t>(&*change.value)) {
      sqlite3_bind_int(stmt, 2, *i);
    } else {
      const std::string& s = std::get<std::string>(*change.value);
      sqlite3_bind_text64(stmt, 2, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
  }
  // Bound texts are not copied (SQLITE_STATIC); StepDone clears them before change goes away.
  return StepDone(db_, stmt, why);
}

bool SqliteStore::Commit(const std::vector<Change>& changes) {
  if (changes.empty()) return true;
  std::string why;
  if (!StepDone(db_, stmts_.begin, &why)) {
    ReportFlushFailure(why, changes.size());
    return false;
  }
  bool ok = true;
  for (const Change& c : changes) {
    if (!(ok = WriteChange(c, &why))) break;
  }
  ok = ok && StepDone(db_, stmts_.commit, &why);
  if (!ok) {
    // After some I/O errors SQLite has already rolled back; otherwise undo the partial write.
    if (!sqlite3_get_autocommit(db_)) StepDone(db_, stmts_.rollback, nullptr);
    ReportFlushFailure(why, changes.size());
    return false;
  }
  if (failed_flushes_ > 0) {
    Log::Plain("store: " + QuotePath(path_) + ": flush succeeded after " +
               std::to_string(failed_flushes_) + " failed attempts");
  }
  failed_flushes_ = 0;
  last_error_.clear();
  return true;
}

void SqliteStore::ReportFlushFailure(const std::string& what, size_t change_count) {
  last_error_ = what;
  // Every flush of a run of failures fails the same way; one line says it, the rest are counted.
  if (failed_flushes_++ == 0) {
    Log::Error("store: " + QuotePath(path_) + ": flush failed (" + what + "); " +
               std::to_string(change_count) + " changes kept for the next flush");
  }
}

}  // namespace engine
