/*
 * Checks the process-wide current store and the choice OpenFile makes between a file and memory.
 * Callers get a usable store either way, so they need no null check.
 */
#include "engine/store/store.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/store/memory_store.h"
#include "store_test_util.h"

namespace engine {
namespace {

TEST(Store, CurrentIsNeverAbsentAndFollowsSetCurrent) {
  Store::SetCurrent(nullptr);
  auto fallback = Store::Current();
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(Store::Current(), fallback);  // the same store until replaced
  auto mine = std::make_shared<MemoryStore>();
  Store::SetCurrent(mine);
  Store::Current()->SetInt("k", 4);
  EXPECT_EQ(mine->GetInt("k"), 4);
  // Clearing again must bring a fallback without "k", and it leaves no test store behind for later
  // tests.
  Store::SetCurrent(nullptr);
  EXPECT_NE(Store::Current(), mine);
  EXPECT_FALSE(Store::Current()->HasKey("k"));
}

TEST(Store, OpenFileFallsBackToMemoryWhenNoFileStoreOpens) {
  store_test::ScratchDir dir;
  LogCapture log;
  auto s = Store::OpenFile(dir.File("no-such-folder/prefs.sqlite"));
  ASSERT_NE(s, nullptr);
  EXPECT_NE(dynamic_cast<MemoryStore*>(s.get()), nullptr);
  EXPECT_EQ(log.Count("no-such-folder/prefs.sqlite: cannot open", LogLevel::Error), 1);
  s->SetInt("k", 1);
  EXPECT_TRUE(s->Flush());
  EXPECT_EQ(s->GetInt("k"), 1);

  auto file = Store::OpenFile(dir.File("prefs.sqlite"));
  // A null cast here means that the store is not the memory fallback, unlike the one above.
  EXPECT_EQ(dynamic_cast<MemoryStore*>(file.get()), nullptr);
}

}  // namespace
}  // namespace engine
