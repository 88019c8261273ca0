#include "engine/store/store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/store/memory_store.h"
#include "engine/store/reopening_store.h"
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

// No folder for the save yet (as with a full disk on the first start): the game runs on
// defaults, and its changes reach the file once one can be made.
TEST(Store, OpenFileWritesTheChangesOnceTheFileCanBeMade) {
  store_test::ScratchDir dir;
  std::string folder = dir.File("later");
  double now = 0;
  Time::SetRealtimeSource([&] { return now; });
  LogCapture log;
  auto s = Store::OpenFile(folder + "/prefs.sqlite");
  ASSERT_NE(dynamic_cast<ReopeningStore*>(s.get()), nullptr);
  EXPECT_EQ(log.Count("later/prefs.sqlite\": cannot open (", LogLevel::Warning), 1);
  EXPECT_EQ(log.Count("; changes are kept and saved as soon as the file can be written",
                      LogLevel::Warning),
            1);
  s->SetInt("k", 1);
  EXPECT_FALSE(s->Flush());
  EXPECT_EQ(s->GetInt("k"), 1);
  std::filesystem::create_directory(folder);
  now = 1;
  EXPECT_TRUE(s->Flush());
  s.reset();
  Time::SetRealtimeSource({});
  EXPECT_EQ(Store::OpenFile(folder + "/prefs.sqlite")->GetInt("k"), 1);
  EXPECT_EQ(dynamic_cast<ReopeningStore*>(Store::OpenFile(dir.File("prefs.sqlite")).get()),
            nullptr);
}

}  // namespace
}  // namespace engine
