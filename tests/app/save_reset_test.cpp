/*
 * Runs ResetSave on real folders and judges it by its return value, its two output streams and
 * what is left on disk. FreshDir prepares a folder per test, the test fills it, and the messages
 * are compared with paths built from that same folder. Finding nothing to remove counts as
 * success, while a store that cannot be removed counts as failure.
 */
#include "app/save_reset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Clears what an earlier run left under the same name, so each test needs a name of its own. The
// gallery folder exists even where no save does.
fs::path FreshDir(const std::string& name) {
  fs::path dir = fs::path(::testing::TempDir()) / ("save_reset_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir / "gallery");
  return dir;
}

// The store and its journal go, each named; the pictures and a store set aside as damaged stay.
TEST(SaveReset, RemovesTheStoreAndItsJournalAndSaysSo) {
  const fs::path dir = FreshDir("full");
  for (const char* f : {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm",
                        "prefs.sqlite.damaged-1", "screenshot.png", "gallery/1.png"})
    std::ofstream(dir / f) << "x";
  std::ostringstream out, err;
  ASSERT_TRUE(ResetSave(dir.string(), out, err)) << err.str();
  for (const char* gone : {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm"}) {
    EXPECT_FALSE(fs::exists(dir / gone)) << gone;
    // The trailing newline keeps the plain store's name from matching the longer journal names.
    EXPECT_NE(out.str().find("nimbet: removed " + (dir / gone).string() + "\n"), std::string::npos)
        << out.str();
  }
  for (const char* kept : {"prefs.sqlite.damaged-1", "screenshot.png", "gallery/1.png"})
    EXPECT_TRUE(fs::exists(dir / kept)) << kept;
  EXPECT_EQ(err.str(), "");
}

TEST(SaveReset, AFolderWithoutASaveIsLeftAloneAndSaysSo) {
  const fs::path dir = FreshDir("empty");
  std::ostringstream out, err;
  EXPECT_TRUE(ResetSave(dir.string(), out, err));
  EXPECT_EQ(out.str(), "nimbet: no save in " + dir.string() + "; nothing removed\n");
  EXPECT_TRUE(fs::exists(dir / "gallery"));
}

TEST(SaveReset, AStoreThatCannotBeRemovedIsAFailure) {
  const fs::path dir = FreshDir("stuck");
  // A folder where the store should be, with something in it: remove() refuses it.
  fs::create_directories(dir / "prefs.sqlite" / "inside");
  std::ostringstream out, err;
  EXPECT_FALSE(ResetSave(dir.string(), out, err));
  EXPECT_NE(err.str().find("cannot remove " + (dir / "prefs.sqlite").string()), std::string::npos);
}

}  // namespace
