/*
 * Checks the game's saved record: loading, levelling, caps, unlocks and what reaches the store.
 * Data holds its values as static state that belongs to the current engine context, so a new
 * process is imitated by replacing the context and calling Data::Init again. MemoryStore keeps
 * flushed values apart from pending ones, which lets Restart throw away whatever was not flushed.
 * Writing to the store changes nothing in Data until Init runs, so tests save first, restart, and
 * then act.
 */
#include "game/data.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/context.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/store/memory_store.h"
#include "engine/store/store.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::MemoryStore;
using ENDING = Data::ENDING;

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Store::SetCurrent(store);
    engine::Device::SetLanguage("ja");
  }
  // A new process on the same save, in the device language lang.
  void NewProcess(std::string lang) {  // a copy: the old context that may hold it goes first
    // The old context is ended before the next one is built, so the two never exist together.
    context_.reset();
    context_ = std::make_unique<engine::OwnContext>();
    // Store and language are given to the new context before Init, which reads the record from one
    // and picks the prefix by the other.
    engine::Store::SetCurrent(store);
    engine::Device::SetLanguage(lang);
  }
  // Saved values as a previous run left them (flushed).
  void Saved(const std::map<std::string, int32_t>& values) {
    for (auto& [k, v] : values) store->SetInt(k, v);
    store->Flush();
  }
  // The process is killed and started again: unflushed writes are gone, Init loads.
  void Restart() {
    // Has to come before Init, or the load would see writes that a killed process never finished.
    store->DiscardUnflushed();
    NewProcess(engine::Device::language());
    Data::Init();
  }
  // What a new process would read for key (absent reads -1 here).
  int32_t Durable(const std::string& key) const {
    auto it = store->committed().find(key);
    // -1 stands for an absent key, so a test can tell a removed or unwritten key from a stored 0.
    // std::get throws if the value is not an int32_t.
    return it == store->committed().end() ? -1 : std::get<int32_t>(it->second);
  }

  std::unique_ptr<engine::OwnContext> context_ = std::make_unique<engine::OwnContext>();
  std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
};

TEST_F(DataTest, FreshStoreStartsAtTheFirstForm) {
  EXPECT_EQ(Data::EXP_MAX, 0);  // before Init
  Data::Init();
  EXPECT_EQ(Data::level, 0);
  EXPECT_EQ(Data::exp, 0);
  EXPECT_EQ(Data::NIMBET_EXP, 3);
  // Init fills this in; it is also the cap on total_exp that later tests run into.
  EXPECT_EQ(Data::EXP_MAX, 5290);
  EXPECT_EQ(Data::game_turn, 0);
  EXPECT_EQ(Data::volume_off, Data::NO);
  EXPECT_EQ(Data::ending, ENDING::NONE);
  EXPECT_EQ(Data::nimbet_enabled[0], Data::YES);
  for (int i = 1; i < Data::LEVEL_MAX; ++i) EXPECT_EQ(Data::nimbet_enabled[i], Data::NO) << i;
  for (int i = 0; i < Data::TWEET_NIMBET; ++i) EXPECT_EQ(Data::tweet_nimbet_enabled[i], Data::NO);
  EXPECT_EQ(Data::prefix, "");
  // Loading writes nothing: form 0 is unlocked in memory only.
  EXPECT_FALSE(store->HasKey("NIMBET_ENABLED_0"));
  EXPECT_EQ(store->flush_count(), 0);
}

TEST_F(DataTest, PrefixAndShareTextFollowTheDeviceLanguage) {
  struct Case {
    const char* language;
    const char* prefix;
    std::string tweet;
  };
  // French and the empty language fall back to English. Spanish and Portuguese share the prefix
  // _es but keep their own hl in the link, and the region in pt-BR is ignored.
  const Case cases[] = {
      {"ja", "",
       "Androidアプリ もぐもぐニンベット https://example.com/nimbet/android?hl=ja "
       "#もぐもぐニンベット"},
      {"en", "_en", "Munching Nimbet https://example.com/nimbet/android?hl=en #MunchingNimbet"},
      {"fr", "_en", "Munching Nimbet https://example.com/nimbet/android?hl=en #MunchingNimbet"},
      {"", "_en", "Munching Nimbet https://example.com/nimbet/android?hl=en #MunchingNimbet"},
      {"es", "_es", "Munching Nimbet https://example.com/nimbet/android?hl=es #MunchingNimbet"},
      {"pt", "_es", "Munching Nimbet https://example.com/nimbet/android?hl=pt #MunchingNimbet"},
      {"pt-BR", "_es", "Munching Nimbet https://example.com/nimbet/android?hl=pt #MunchingNimbet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    NewProcess(c.language);
    Data::Init();
    EXPECT_EQ(Data::prefix, c.prefix);
    // Opened after Init, so the count covers only the line GetTweetStr logs.
    LogCapture log;
    EXPECT_EQ(Data::GetTweetStr(), c.tweet);
    EXPECT_EQ(log.Count(c.tweet, LogLevel::Plain), 1);
  }
}

// A starting level and exp, the points gained (m), and where UpdateExp should leave them.
struct ExpCase {
  int32_t level, exp, m;
  int32_t want_level, want_exp;
};

// Reaching the threshold exactly is enough: at level 0 it is 30, so 26 + 3 = 29 stays and 27 + 3 =
// 30 gives level 1 with exp 0. The rest is dropped, not carried over: 390 + 12 = 402 against 400
// at level 4 starts level 5 at 0. With 29 + INT_MAX a plain int32_t sum would overflow, so the
// comparison must avoid it.
TEST_F(DataTest, UpdateExpGainsAtMostOneLevelAndDropsTheSurplus) {
  const ExpCase cases[] = {
      {0, 0, 3, 0, 3},        {0, 26, 3, 0, 29},    {0, 27, 3, 1, 0},  // exactly full
      {0, 27, 6, 1, 0},                                                // 3 points lost
      {0, 0, 500, 1, 0},                                               // never two levels
      {4, 390, 12, 5, 0},     {10, 597, 12, 11, 0}, {11, 599, 12, 12, 0},
      {0, 29, INT_MAX, 1, 0},  // no overflow
  };
  for (const ExpCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << "/" << c.exp << " +" << c.m);
    store = std::make_shared<MemoryStore>();
    engine::Store::SetCurrent(store);
    Saved({{"NIMBET_LEVEL", c.level}, {"NIMBET_EXP", c.exp}});
    Restart();
    // Taken after Saved and Restart, since Saved has flushed once already.
    int flushes = store->flush_count();
    Data::UpdateExp(c.m);
    EXPECT_EQ(Data::level, c.want_level);
    EXPECT_EQ(Data::exp, c.want_exp);
    EXPECT_EQ(store->flush_count(), flushes + 1);
    EXPECT_EQ(Durable("NIMBET_EXP"), c.want_exp);
    EXPECT_EQ(Durable("NIMBET_LEVEL"), c.want_level);
    bool levelled = c.want_level != c.level;
    // The unlock flag is written only on a level-up. Without one the key stays absent, even for
    // level 0, whose form is unlocked in memory alone.
    EXPECT_EQ(Durable("NIMBET_ENABLED_" + std::to_string(c.want_level)), levelled ? Data::YES : -1);
    EXPECT_EQ(Data::nimbet_enabled[c.want_level], Data::YES);
  }
}

// CheckGaugeMax only asks whether a gain of m would fill the level. GetNextExp is called after it
// and still gives the old level's threshold, 30 in the first rows, which shows that the question
// did not level up. At level 12 there is no next level: never full, and a threshold of 0.
TEST_F(DataTest, CheckGaugeMaxAndGetNextExp) {
  struct Case {
    int32_t level, exp, m;
    bool full;
    int32_t next;
  };
  const Case cases[] = {
      {0, 26, 3, false, 30},   {0, 27, 3, true, 30},   {0, 0, INT_MAX, true, 30},
      {11, 599, 1, true, 600}, {12, 0, 600, false, 0}, {12, 599, INT_MAX, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << "/" << c.exp << " +" << c.m);
    Saved({{"NIMBET_LEVEL", c.level}, {"NIMBET_EXP", c.exp}});
    Restart();
    EXPECT_EQ(Data::CheckGaugeMax(c.m), c.full);
    EXPECT_EQ(Data::GetNextExp(), c.next);
  }
}

TEST_F(DataTest, LastLevelChangesNothing) {
  Saved({{"NIMBET_LEVEL", 12}, {"NIMBET_EXP", 5}, {"NIMBET_TOTAL_EXP", 100}});
  Restart();
  // A copy of the whole flushed record, so the last check would catch a change to any key, not
  // only the ones named here.
  auto before = store->committed();
  int flushes = store->flush_count();
  Data::UpdateExp(12);
  EXPECT_EQ(Data::level, 12);
  EXPECT_EQ(Data::exp, 5);
  EXPECT_EQ(Data::total_exp, 100);
  EXPECT_EQ(store->flush_count(), flushes);
  EXPECT_EQ(store->pending_count(), 0);
  EXPECT_EQ(store->committed(), before);
}

// Each gain adds the exp reached within the level, not the gain itself: after 3 and 3 the exp is
// 3, then 6, so the total is 3 + 6 = 9.
TEST_F(DataTest, TotalExpAddsTheInLevelValueUpToTheCap) {
  Data::Init();
  Data::UpdateExp(3);
  EXPECT_EQ(Data::total_exp, 3);
  Data::UpdateExp(3);
  EXPECT_EQ(Data::total_exp, 9);  // 3 + the in-level 6
  EXPECT_EQ(Durable("NIMBET_TOTAL_EXP"), 9);

  // The next gain brings exp to 23, and 5280 + 23 = 5303 is cut to 5290. The gain of 7 then
  // reaches 30 and levels up.
  Saved({{"NIMBET_TOTAL_EXP", 5280}, {"NIMBET_EXP", 20}});
  Restart();
  Data::UpdateExp(3);
  EXPECT_EQ(Data::total_exp, 5290);
  Data::UpdateExp(7);  // level-up: the in-level value is 0
  EXPECT_EQ(Data::level, 1);
  EXPECT_EQ(Data::total_exp, 5290);
}

TEST_F(DataTest, CapsStopTheCounters) {
  Saved(
      {{"GAME_TURN", 998}, {"TOTAL_NIMBET_COUNT", 999998}, {"NIMBET_LEVEL", 4}, {"NIMBET_EXP", 9}});
  Restart();
  Data::GameRetry();
  EXPECT_EQ(Data::game_turn, 999);
  Data::UpdateNimbetCount();
  EXPECT_EQ(Data::total_nimbet_count, 999999);

  // Only the store gets these values; in memory level and exp are already 0 from the first retry.
  // The key checks below are what show that the second retry resets again.
  Saved({{"NIMBET_LEVEL", 4}, {"NIMBET_EXP", 9}});
  int flushes = store->flush_count();
  Data::GameRetry();  // at 999: the turn stays, level and exp still reset
  EXPECT_EQ(Data::game_turn, 999);
  EXPECT_EQ(Data::level, 0);
  EXPECT_EQ(Data::exp, 0);
  // The reset removes the two keys instead of storing 0, and a later load reads absent keys as 0.
  EXPECT_EQ(Durable("NIMBET_LEVEL"), -1);
  EXPECT_EQ(Durable("NIMBET_EXP"), -1);
  EXPECT_EQ(store->flush_count(), flushes + 1);

  flushes = store->flush_count();
  Data::UpdateNimbetCount();  // at the cap: nothing, not even a flush
  EXPECT_EQ(Data::total_nimbet_count, 999999);
  EXPECT_EQ(store->flush_count(), flushes);
  Restart();
  EXPECT_EQ(Data::game_turn, 999);
  EXPECT_EQ(Data::total_nimbet_count, 999999);
}

// The points per food double with the turn, 3, 6, 12, and then stay at 12. GameRetry must update
// the value in the running game and Init must derive it again from the saved turn, so both ways
// are played.
TEST_F(DataTest, NimbetExpFollowsTheTurnAcrossRestarts) {
  const int32_t want[] = {3, 6, 12, 12};
  for (bool restart_each_turn : {false, true}) {
    SCOPED_TRACE(restart_each_turn ? "restart each turn" : "one run");
    store = std::make_shared<MemoryStore>();
    engine::Store::SetCurrent(store);
    Restart();
    for (int turn = 0; turn < 4; ++turn) {
      if (turn > 0) Data::GameRetry();
      if (restart_each_turn) Restart();
      EXPECT_EQ(Data::game_turn, turn);
      EXPECT_EQ(Data::NIMBET_EXP, want[turn]) << "turn " << turn;
    }
  }
}

TEST_F(DataTest, GameRetryResetsOnlyLevelAndExp) {
  // Each value differs from its start value, so one that was wrongly reset would show.
  Saved({{"NIMBET_LEVEL", 12},
         {"NIMBET_EXP", 40},
         {"NIMBET_TOTAL_EXP", 700},
         {"TOTAL_NIMBET_COUNT", 70},
         {"VOLUME_OFF", 1},
         {"REVIEW_NO", 1},
         {"ENDING_PHASE", 3},
         {"NIMBET_ENABLED_5", 1},
         {"TWEET_NIMBET_ENABLED_9", 1}});
  Restart();
  Data::GameRetry();
  // Restarting before the checks compares what was flushed, not what GameRetry left in memory.
  Restart();
  EXPECT_EQ(Data::level, 0);
  EXPECT_EQ(Data::exp, 0);
  EXPECT_EQ(Data::game_turn, 1);
  EXPECT_EQ(Data::total_exp, 700);
  EXPECT_EQ(Data::total_nimbet_count, 70);
  EXPECT_EQ(Data::volume_off, Data::YES);
  EXPECT_EQ(Data::review_no, Data::YES);
  EXPECT_EQ(Data::ending, ENDING::LAST);
  EXPECT_EQ(Data::nimbet_enabled[5], Data::YES);
  EXPECT_EQ(Data::tweet_nimbet_enabled[9], Data::YES);
}

// Even turns unlock form 11 and odd turns form 12: 0 and 2 give 11, 1 and 999 give 12. The earlier
// phase saves its number but unlocks neither.
TEST_F(DataTest, LastEndingUnlocksTheFinalFormOfTheTurn) {
  struct Case {
    int32_t turn;
    int unlocked;
  };
  for (const Case& c : {Case{0, 11}, Case{1, 12}, Case{2, 11}, Case{999, 12}}) {
    SCOPED_TRACE(c.turn);
    store = std::make_shared<MemoryStore>();
    engine::Store::SetCurrent(store);
    Saved({{"GAME_TURN", c.turn}});
    Restart();
    Data::SaveEndingState(ENDING::PHASE_1);
    EXPECT_EQ(Durable("ENDING_PHASE"), 1);
    EXPECT_EQ(Durable("NIMBET_ENABLED_11"), -1);
    EXPECT_EQ(Durable("NIMBET_ENABLED_12"), -1);
    Data::SaveEndingState(ENDING::LAST);
    Restart();
    EXPECT_EQ(Data::ending, ENDING::LAST);
    EXPECT_EQ(Data::nimbet_enabled[c.unlocked], Data::YES);
    EXPECT_EQ(Data::nimbet_enabled[c.unlocked == 11 ? 12 : 11], Data::NO);
  }
}

// Every changing operation flushes once, and what it changed is there after a kill.
TEST_F(DataTest, EveryChangingOperationFlushesAtOnce) {
  struct Case {
    const char* name;
    std::function<void()> op;
    std::function<bool()> persisted;  // checked after a restart
  };
  const Case cases[] = {
      {"UpdateExp", [] { Data::UpdateExp(3); },
       [] { return Data::exp == 3 && Data::total_exp == 3; }},
      {"SetLevel", [] { Data::SetLevel(11); },
       [] { return Data::level == 11 && Data::nimbet_enabled[11] == Data::YES; }},
      {"UpdateNimbetCount", [] { Data::UpdateNimbetCount(); },
       [] { return Data::total_nimbet_count == 1; }},
      {"GameRetry", [] { Data::GameRetry(); },
       [] { return Data::game_turn == 1 && Data::NIMBET_EXP == 6; }},
      {"SaveEndingState", [] { Data::SaveEndingState(ENDING::PHASE_1); },
       [] { return Data::ending == ENDING::PHASE_1; }},
      {"ChangeVolume", [] { EXPECT_TRUE(Data::ChangeVolume()); },
       [] { return Data::volume_off == Data::YES; }},
      {"RefuseReview", [] { Data::RefuseReview(); }, [] { return Data::review_no == Data::YES; }},
      {"ChangeTweetNimbet", [] { Data::ChangeTweetNimbet(9, Data::YES); },
       [] { return Data::tweet_nimbet_enabled[9] == Data::YES; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store = std::make_shared<MemoryStore>();
    engine::Store::SetCurrent(store);
    Restart();
    c.op();
    // The store is new and loading does not flush, so this 1 is the operation's own. An operation
    // that flushed for each key it wrote would fail here.
    EXPECT_EQ(store->flush_count(), 1);
    EXPECT_EQ(store->pending_count(), 0);
    Restart();
    EXPECT_TRUE(c.persisted());
  }
}

// The result is the new state: true means the sound is now off, the same as VOLUME_OFF being YES.
TEST_F(DataTest, ChangeVolumeToggles) {
  Data::Init();
  EXPECT_TRUE(Data::ChangeVolume());
  EXPECT_EQ(Durable("VOLUME_OFF"), Data::YES);
  EXPECT_FALSE(Data::ChangeVolume());
  EXPECT_EQ(Durable("VOLUME_OFF"), Data::NO);
}

// Values this system never writes are brought into range on load, one warning each, and the
// store is left as it was.
TEST_F(DataTest, DamagedValuesAreMendedWhenLoaded) {
  struct Case {
    std::map<std::string, int32_t> saved;
    const char* key;  // named by the one warning
    std::function<bool()> mended;
  };
  // Numbers go to the nearest end of their range, while flags other than 0 and 1 become NO and an
  // unknown ending becomes NONE. The limit for exp depends on the level: 150 at level 2 becomes
  // 99, one below its threshold of 100, and INT_MAX at level 0 becomes 29.
  const Case cases[] = {
      {{{"NIMBET_LEVEL", 17}}, "NIMBET_LEVEL", [] { return Data::level == 12; }},
      {{{"NIMBET_LEVEL", -3}}, "NIMBET_LEVEL", [] { return Data::level == 0; }},
      {{{"NIMBET_EXP", -5}}, "NIMBET_EXP", [] { return Data::exp == 0; }},
      {{{"NIMBET_LEVEL", 2}, {"NIMBET_EXP", 150}}, "NIMBET_EXP", [] { return Data::exp == 99; }},
      {{{"NIMBET_EXP", INT_MAX}}, "NIMBET_EXP", [] { return Data::exp == 29; }},
      {{{"NIMBET_TOTAL_EXP", 99999}}, "NIMBET_TOTAL_EXP", [] { return Data::total_exp == 5290; }},
      {{{"TOTAL_NIMBET_COUNT", -4}},
       "TOTAL_NIMBET_COUNT",
       [] { return Data::total_nimbet_count == 0; }},
      {{{"GAME_TURN", 5000}},
       "GAME_TURN",
       [] { return Data::game_turn == 999 && Data::NIMBET_EXP == 12; }},
      {{{"GAME_TURN", -1}},
       "GAME_TURN",
       [] { return Data::game_turn == 0 && Data::NIMBET_EXP == 3; }},
      {{{"ENDING_PHASE", 9}}, "ENDING_PHASE", [] { return Data::ending == ENDING::NONE; }},
      {{{"VOLUME_OFF", 7}}, "VOLUME_OFF", [] { return Data::volume_off == Data::NO; }},
      {{{"NIMBET_ENABLED_3", 2}},
       "NIMBET_ENABLED_3",
       [] { return Data::nimbet_enabled[3] == Data::NO; }},
      {{{"TWEET_NIMBET_ENABLED_0", -1}},
       "TWEET_NIMBET_ENABLED_0",
       [] { return Data::tweet_nimbet_enabled[0] == Data::NO; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    store = std::make_shared<MemoryStore>();
    engine::Store::SetCurrent(store);
    Saved(c.saved);
    store->DiscardUnflushed();
    // Restart is not used here, because the capture has to begin between the new process and Init.
    NewProcess(engine::Device::language());
    LogCapture log;  // the new process's lines
    Data::Init();
    EXPECT_TRUE(c.mended());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.Count(std::string("data: ") + c.key + " = ", LogLevel::Warning), 1);
    EXPECT_EQ(Durable(c.key), c.saved.at(c.key));
    // Play goes on from the mended record without reading past a table.
    Data::UpdateExp(Data::NIMBET_EXP);
    // For example 99 + 3 = 102 at level 2 passes 100 and starts level 3 at 0. At level 12 the gain
    // changes nothing, and the mended exp must already be below the table's entry.
    EXPECT_GE(Data::exp, 0);
    EXPECT_LT(Data::exp, Data::LEVEL_EXP[Data::level]);
  }
}

TEST_F(DataTest, OutOfRangeArgumentsAreRefusedAndLogged) {
  Data::Init();
  // The values just outside each range: tweet forms run from 0 to 9 and levels from 0 to 12, a
  // flag is YES or NO, and a gain may not be negative.
  const std::function<void()> refused[] = {
      [] { Data::ChangeTweetNimbet(-1, Data::YES); },
      [] { Data::ChangeTweetNimbet(10, Data::YES); },
      [] { Data::ChangeTweetNimbet(3, 5); },
      [] { Data::SetLevel(13); },
      [] { Data::SetLevel(-1); },
      [] { Data::UpdateExp(-3); },
      [] { Data::SaveEndingState(static_cast<ENDING>(7)); },
  };
  for (size_t i = 0; i < std::size(refused); ++i) {
    SCOPED_TRACE(i);
    LogCapture log;
    refused[i]();
    EXPECT_EQ(log.Count("data: ", LogLevel::Error), 1);
    EXPECT_EQ(store->flush_count(), 0);
    // Nothing may be left pending either, as the next valid operation's flush would carry it into
    // the save.
    EXPECT_EQ(store->pending_count(), 0);
  }
  EXPECT_EQ(Data::level, 0);
  EXPECT_EQ(Data::exp, 0);
  EXPECT_EQ(Data::ending, ENDING::NONE);
  for (int32_t flag : Data::tweet_nimbet_enabled) EXPECT_EQ(flag, Data::NO);
}

TEST_F(DataTest, ANewProcessStartsFromTheStartValues) {
  // English, because Init then sets a prefix that is not empty and its reset can be seen below.
  engine::Device::SetLanguage("en");
  Saved({{"NIMBET_LEVEL", 3}, {"GAME_TURN", 5}, {"VOLUME_OFF", 1}, {"TWEET_NIMBET_ENABLED_2", 1}});
  Data::Init();
  Data::amazon = true;
  Data::SaveEndingState(ENDING::LAST);
  // Init is deliberately not called after this. The store still holds level 3 and turn 5, so zeros
  // below show that the values come from the new context and not from a load.
  NewProcess("en");
  EXPECT_EQ(Data::EXP_MAX, 0);
  EXPECT_EQ(Data::NIMBET_EXP, 3);
  EXPECT_EQ(Data::level, 0);
  EXPECT_EQ(Data::game_turn, 0);
  EXPECT_EQ(Data::volume_off, Data::NO);
  EXPECT_EQ(Data::ending, ENDING::NONE);
  EXPECT_FALSE(Data::amazon);
  EXPECT_EQ(Data::prefix, "");
  // Form 0 is locked here too, since it is Init that unlocks it.
  for (int32_t f : Data::nimbet_enabled) EXPECT_EQ(f, Data::NO);
  for (int32_t f : Data::tweet_nimbet_enabled) EXPECT_EQ(f, Data::NO);
}

}  // namespace
