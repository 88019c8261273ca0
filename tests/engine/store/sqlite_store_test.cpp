#include "engine/store/sqlite_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/time.h"
#include "engine/store/memory_store.h"
#include "engine/store/reopening_store.h"
#include "engine/store/store.h"
#include "store_test_util.h"

namespace engine {
namespace {

using store_test::Child;
using store_test::ReadFile;
using store_test::Report;
using store_test::WriteFile;

class SqliteStoreTest : public ::testing::Test {
 public:
  std::unique_ptr<SqliteStore> Open() { return SqliteStore::Open(path); }
  // Runs sql on the file through a connection of its own (to build or read back files).
  void RawSql(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
  }

  store_test::ScratchDir dir;
  std::string path = dir.File("prefs.sqlite");
};

TEST_F(SqliteStoreTest, KilledProcessKeepsFlushedChangesOnly) {
  {
    auto s = Open();
    ASSERT_NE(s, nullptr);
    s->SetInt("deleted_then_flushed", 1);
    s->SetInt("deleted_unflushed", 2);
    ASSERT_TRUE(s->Flush());
  }
  Child child([&](int fd) {
    auto s = Open();
    if (!s) return 1;
    s->SetInt("level", 7);
    s->SetString("name'); DROP TABLE kv; --", "v'); DELETE FROM kv; --");
    s->DeleteKey("deleted_then_flushed");
    if (!s->Flush()) return 2;
    s->SetInt("level", 8);  // never flushed
    s->SetInt("unflushed", 9);
    s->DeleteKey("deleted_unflushed");
    Report(fd, 1);
    pause();  // the parent kills us here; the destructor's flush never runs
    return 3;
  });
  ASSERT_TRUE(child.started());
  int ready = 0;
  ASSERT_TRUE(child.Read(&ready));
  ASSERT_TRUE(child.Kill());

  auto s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetInt("level"), 7);
  EXPECT_EQ(s->GetString("name'); DROP TABLE kv; --"), "v'); DELETE FROM kv; --");
  EXPECT_FALSE(s->HasKey("deleted_then_flushed"));
  EXPECT_FALSE(s->HasKey("unflushed"));
  EXPECT_EQ(s->GetInt("deleted_unflushed"), 2);
}

// A process killed at any moment leaves whole flushes: never some keys of one flush without
// the others, and never less than the last flush that returned.
TEST_F(SqliteStoreTest, KillDuringFlushesLeavesWholeFlushes) {
  constexpr int kKeys = 40;
  Child child([&](int fd) {
    auto s = Open();
    if (!s) return 1;
    for (int gen = 1;; ++gen) {
      for (int k = 0; k < kKeys; ++k) s->SetInt("k" + std::to_string(k), gen);
      s->SetString("gen", std::to_string(gen));
      if (!s->Flush()) return 2;
      Report(fd, gen);
    }
  });
  ASSERT_TRUE(child.started());
  int last = 0;
  while (last < 50) ASSERT_TRUE(child.Read(&last));
  ASSERT_TRUE(child.Kill());

  auto s = Open();
  ASSERT_NE(s, nullptr);
  int gen = s->GetInt("k0");
  EXPECT_GE(gen, last);
  for (int k = 1; k < kKeys; ++k) EXPECT_EQ(s->GetInt("k" + std::to_string(k)), gen) << k;
  EXPECT_EQ(s->GetString("gen"), std::to_string(gen));
}

TEST_F(SqliteStoreTest, OrderlyCloseFlushesPendingChanges) {
  Open()->SetInt("pending", 5);
  EXPECT_EQ(Open()->GetInt("pending"), 5);
}

// Triggers planted in the save never run on the game's writes: the keys the game did not
// change stay, and nothing else is written.
TEST_F(SqliteStoreTest, PlantedTriggersDoNotRun) {
  {
    auto s = Open();
    ASSERT_NE(s, nullptr);
    s->SetInt("NIMBET_LEVEL", 7);
    s->SetInt("GAME_TURN", 2);
    s->SetInt("REVIEW_NO", 1);
    ASSERT_TRUE(s->Flush());
  }
  RawSql(
      "CREATE TABLE spy (what TEXT);"
      "CREATE TRIGGER wipe_on_update AFTER UPDATE ON kv BEGIN DELETE FROM kv; END;"
      "CREATE TRIGGER wipe_on_insert AFTER INSERT ON kv BEGIN DELETE FROM kv; END;"
      "CREATE TRIGGER spy_on_delete BEFORE DELETE ON kv BEGIN INSERT INTO spy VALUES (old.key); "
      "END;");
  auto s = Open();
  ASSERT_NE(s, nullptr);
  s->SetInt("NIMBET_LEVEL", 8);  // an update
  s->SetInt("NIMBET_EXP", 3);    // an insert
  s->DeleteKey("REVIEW_NO");     // a delete
  ASSERT_TRUE(s->Flush());
  s.reset();

  auto reread = Open();
  EXPECT_EQ(reread->GetInt("NIMBET_LEVEL"), 8);
  EXPECT_EQ(reread->GetInt("NIMBET_EXP"), 3);
  EXPECT_EQ(reread->GetInt("GAME_TURN"), 2);
  EXPECT_FALSE(reread->HasKey("REVIEW_NO"));
  reread.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM spy", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 0);
  sqlite3_finalize(count);
  sqlite3_close(db);
}

struct DamageCase {
  const char* name;
  std::string (*make)(SqliteStoreTest& t);  // writes the damaged file, returns its bytes
  const char* reason;                       // part of the log line
};

std::string Garbage(SqliteStoreTest& t) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 7919) & 0xff));
  WriteFile(t.path, bytes);
  WriteFile(t.path + "-wal", "stale wal");
  return bytes;
}

std::string PlainText(SqliteStoreTest& t) {
  WriteFile(t.path, "NIMBET_LEVEL=3\n");
  return "NIMBET_LEVEL=3\n";
}

// A real store whose pages after the header page were overwritten.
std::string CorruptPages(SqliteStoreTest& t) {
  {
    auto s = SqliteStore::Open(t.path);
    for (int i = 0; i < 300; ++i) s->SetString("key" + std::to_string(i), std::string(100, 'x'));
  }
  std::string bytes = ReadFile(t.path);
  for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
  WriteFile(t.path, bytes);
  return bytes;
}

// An SQLite file of some other program with a "kv" table of another layout.
std::string ForeignLayout(SqliteStoreTest& t) {
  t.RawSql(
      "PRAGMA journal_mode=DELETE; CREATE TABLE kv (a INTEGER, b BLOB); INSERT INTO kv VALUES (1, "
      "x'00');");
  return ReadFile(t.path);
}

class SqliteDamageTest : public SqliteStoreTest,
                         public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SqliteDamageTest, DamagedFileIsSetAsideAndFreshStoreStarts) {
  const DamageCase& c = GetParam();
  std::string original = c.make(*this);
  bool had_wal = std::filesystem::exists(path + "-wal");
  std::string wal = had_wal ? ReadFile(path + "-wal") : "";
  WriteFile(path + ".damaged-1", "an earlier damaged file");  // the next free number is used

  LogCapture log;
  auto s = Open();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(log.lines().size(), 1u) << log.texts()[0];
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_EQ(log.lines()[0].text.rfind("store: " + QuotePath(path) + ": ", 0), 0u)
      << log.lines()[0].text;
  EXPECT_NE(log.lines()[0].text.find(c.reason), std::string::npos) << log.lines()[0].text;
  EXPECT_NE(log.lines()[0].text.find("; set aside as " + QuotePath(path + ".damaged-2")),
            std::string::npos);

  EXPECT_TRUE(ReadFile(path + ".damaged-2") == original);  // (not EXPECT_EQ: binary)
  EXPECT_EQ(ReadFile(path + ".damaged-1"), "an earlier damaged file");
  if (had_wal) {
    EXPECT_TRUE(ReadFile(path + ".damaged-2-wal") == wal);
    EXPECT_FALSE(std::filesystem::exists(path + "-wal") && ReadFile(path + "-wal") == wal);
  }
  EXPECT_FALSE(s->HasKey("NIMBET_LEVEL"));
  EXPECT_FALSE(s->HasKey("key1"));
  s->SetInt("after", 1);
  ASSERT_TRUE(s->Flush());
  s.reset();
  EXPECT_EQ(Open()->GetInt("after"), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, SqliteDamageTest,
                         ::testing::Values(DamageCase{"Garbage", Garbage, "not a database"},
                                           DamageCase{"PlainText", PlainText, "not a database"},
                                           DamageCase{"CorruptPages", CorruptPages, "malformed"},
                                           DamageCase{"ForeignLayout", ForeignLayout,
                                                      "unexpected table layout"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, EmptyFileIsAFreshStoreNotADamagedOne) {
  WriteFile(path, "");
  LogCapture log;
  auto s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(std::filesystem::exists(path + ".damaged-1"));
  s->SetInt("k", 1);
  EXPECT_TRUE(s->Flush());
}

TEST_F(SqliteStoreTest, MissingFolderGivesNoStore) {
  LogCapture log;
  EXPECT_EQ(SqliteStore::Open(dir.File("absent/prefs.sqlite")), nullptr);
  EXPECT_EQ(log.Count("absent/prefs.sqlite\": cannot open", LogLevel::Error), 1);
}

TEST_F(SqliteStoreTest, ValuesThatAreNotInt32OrTextReadAsAbsent) {
  RawSql(
      "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
      "INSERT INTO kv VALUES ('big', 1099511627776), ('blob', x'0102'), ('real', 1.5), ('ok', 3);");
  LogCapture log;
  auto s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(log.Count("3 values that are neither", LogLevel::Warning), 1);
  EXPECT_EQ(s->GetInt("big", -1), -1);
  EXPECT_FALSE(s->HasKey("blob"));
  EXPECT_EQ(s->GetInt("ok"), 3);
}

// Another connection holds the write lock, so flushes fail until it lets go.
TEST_F(SqliteStoreTest, FailedFlushIsLoggedOnceAndRetriedLater) {
  auto s = Open();
  ASSERT_NE(s, nullptr);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture log;
  s->SetInt("a", 1);
  EXPECT_FALSE(s->Flush());
  s->SetInt("b", 2);
  s->DeleteKey("a");
  EXPECT_FALSE(s->Flush());
  EXPECT_EQ(log.Count("flush failed (database is locked); 1 changes kept", LogLevel::Error), 1);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(s->pending_count(), 2);
  EXPECT_EQ(s->GetInt("b"), 2);

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(s->Flush());
  EXPECT_EQ(log.Count("flush succeeded after 2 failed attempts", LogLevel::Plain), 1);
  EXPECT_EQ(s->pending_count(), 0);
  auto reread = Open();
  EXPECT_FALSE(reread->HasKey("a"));
  EXPECT_EQ(reread->GetInt("b"), 2);
}

// The file cannot grow (as on a full disk): the flush fails, nothing is half written, and the
// same changes go through once there is room. Runs in a child: the size limit is process-wide.
TEST_F(SqliteStoreTest, DiskErrorDuringFlushKeepsChangesForRetry) {
  Child child([&](int) {
    signal(SIGXFSZ, SIG_IGN);
    auto s = Open();
    if (!s) return 1;
    s->SetInt("before", 1);
    if (!s->Flush()) return 2;
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    tight.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &tight);
    for (int i = 0; i < 50; ++i) s->SetString("big" + std::to_string(i), std::string(2000, 'z'));
    bool failed = !s->Flush();
    setrlimit(RLIMIT_FSIZE, &old);
    if (!failed) return 3;
    if (s->pending_count() != 50) return 4;
    if (!s->Flush()) return 5;
    return 0;
  });
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.Wait(), 0);
  auto s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetInt("before"), 1);
  EXPECT_EQ(s->GetString("big49"), std::string(2000, 'z'));
}

// A healthy save that cannot be opened for writing is never set aside and never hidden: the
// game runs on its values, its changes wait in memory, and once the file can be written again
// the next flush that is due writes all of them.
class UnwritableSaveTest : public SqliteStoreTest {
 public:
  void SetUp() override {
    auto s = Open();
    ASSERT_NE(s, nullptr);
    s->SetInt("NIMBET_LEVEL", 5);
    s->SetString("FOOD_TIME_0", "638000000000000000");
    ASSERT_TRUE(s->Flush());
    s.reset();
    // A clean exit leaves no -shm file beside the save.
    ASSERT_FALSE(std::filesystem::exists(path + "-shm"));
  }

  // Opens the save as the app does at clock 0 and checks what the game gets; when make_writable
  // is given, calls it after a flush has failed and checks that the changes reach the file.
  // Returns 0 or the number of the check that failed (it may run in a child).
  int OpenAndCheck(const std::function<void()>& make_writable, const std::string& cause) {
    double now = 0;
    Time::SetRealtimeSource([&] { return now; });
    LogCapture log;
    std::shared_ptr<KeyValueStore> s = Store::OpenFile(path);
    if (dynamic_cast<ReopeningStore*>(s.get()) == nullptr) return 10;
    if (s->GetInt("NIMBET_LEVEL") != 5) return 11;
    if (s->GetString("FOOD_TIME_0") != "638000000000000000") return 12;
    if (log.lines().size() != 1) return 13;
    if (log.Count(QuotePath(path) + ": cannot write (" + cause, LogLevel::Warning) != 1) return 14;
    if (log.Count("; the saved progress is read; changes are kept", LogLevel::Warning) != 1)
      return 15;
    s->SetInt("NIMBET_LEVEL", 6);
    if (s->Flush() || s->GetInt("NIMBET_LEVEL") != 6 || s->pending_count() != 1) return 16;
    if (!make_writable) return log.lines().size() == 1 ? 0 : 17;
    make_writable();
    s->SetInt("NIMBET_EXP", 4);
    now = 0.9;  // not due yet
    if (s->Flush()) return 18;
    now = 1.0;
    if (!s->Flush() || s->pending_count() != 0) return 19;
    if (log.lines().size() != 2 ||
        log.Count("saving works again; 2 changes written", LogLevel::Plain) != 1)
      return 20;
    Time::SetRealtimeSource({});
    return 0;
  }

  void ExpectSave(int level) {
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged-1"));
    auto s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetInt("NIMBET_LEVEL"), level);
    EXPECT_EQ(s->GetInt("NIMBET_EXP", -1), level == 5 ? -1 : 4);
    EXPECT_EQ(s->GetString("FOOD_TIME_0"), "638000000000000000");
  }
};

// No file may grow, as on a full disk: SQLite cannot even make the -shm file it reads with.
// Then the disk has room again.
TEST_F(UnwritableSaveTest, FullDiskAtStartSavesOnceThereIsRoom) {
  Child child([&](int) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    tight.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &tight);
    return OpenAndCheck([&] { setrlimit(RLIMIT_FSIZE, &old); }, "");
  });
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.Wait(), 0);
  ExpectSave(6);
}

// The folder cannot be written, the file can be read. Root ignores folder modes, so the child
// gives up root first (and so cannot make the folder writable again).
TEST_F(UnwritableSaveTest, ReadOnlyFolderReadsTheSaveAndKeepsIt) {
  std::string folder = std::filesystem::path(path).parent_path();
  Child child([&](int) {
    if (chmod(folder.c_str(), 0555) != 0) return 20;
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 77;
    return OpenAndCheck({}, "");
  });
  ASSERT_TRUE(child.started());
  int rc = child.Wait();
  chmod(folder.c_str(), 0700);
  if (rc == 77) GTEST_SKIP() << "cannot drop root to make a folder read-only";
  EXPECT_EQ(rc, 0);
  ExpectSave(5);
}

// Another process holds the save locked while the game starts (a file in rollback-journal
// mode, so the lock keeps even readers out). The save is still read; once the lock is gone,
// the first flush that is due writes every change made since start.
TEST_F(UnwritableSaveTest, LockedAtStartSavesOnceTheLockGoes) {
  RawSql("PRAGMA journal_mode=DELETE");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto unlock = [&] {
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    other = nullptr;
  };
  EXPECT_EQ(OpenAndCheck(unlock, "database is locked"), 0);
  if (other) unlock();
  ExpectSave(6);
}

// Tries back off: 1 s after the first failed one, then 2 s, 4 s, ... up to 30 s; between
// them a flush does not touch the file.
TEST_F(UnwritableSaveTest, RetriesBackOff) {
  RawSql("PRAGMA journal_mode=DELETE");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  double now = 0;
  ReopeningStore s(path, {}, [&] { return now; });
  s.SetInt("k", 1);
  // Each try fails under the lock; the next one is due after twice the wait before it.
  for (double due : {0.0, 1.0, 3.0, 7.0, 15.0, 31.0, 61.0, 91.0}) {
    now = due;
    EXPECT_FALSE(s.Flush()) << due;
  }
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  now = 120.9;
  EXPECT_FALSE(s.Flush()) << "the lock is gone, but no try is due before 121 s";
  EXPECT_FALSE(s.is_open());
  now = 121;
  EXPECT_TRUE(s.Flush());
  EXPECT_TRUE(s.is_open());
  EXPECT_EQ(Open()->GetInt("k"), 1);
}

// A FIFO named like the save would block the open forever: it is refused at once.
TEST_F(SqliteStoreTest, NonRegularFileIsRefusedWithoutBlocking) {
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  LogCapture log;
  std::shared_ptr<KeyValueStore> s = Store::OpenFile(path);
  ASSERT_NE(dynamic_cast<MemoryStore*>(s.get()), nullptr);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.Count(QuotePath(path) + ": not a regular file", LogLevel::Error), 1);
  EXPECT_TRUE(std::filesystem::is_fifo(path));
  s->SetInt("k", 1);
  EXPECT_TRUE(s->Flush());
}

}  // namespace
}  // namespace engine
