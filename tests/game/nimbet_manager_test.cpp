/*
 * Checks the food pool's timers: how stored ticks are read, how an absorbed food is charged and
 * comes back, and how the bonus window opens, closes and is claimed. A charging slot holds a start
 * time and a limit, and once their sum has passed a running pool enables it again, one slot per
 * frame. Slots from 10 on are bonus slots, which are switched off instead of charged when
 * absorbed. The pool fixture replaces the wall clock with its own value, so stepping frames does
 * not move these timers.
 */
#include "game/nimbet_manager.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/game/creature_fixture.h"

namespace {

using creature_test::CreatureTest;
using State = NimbetManager::FOOD_STATE;

// The fixed clock reading, in ticks, that the tests add to and subtract from.
constexpr int64_t kNow = 638000000000000000;

TEST(NimbetManagerTimers, ParseTicksTakesExactlyTheDecimalTextOfSigned64BitTicks) {
  struct Case {
    const char* text;
    std::optional<int64_t> want;
  };
  // Leading zeros and one minus sign are accepted, while spaces, a plus sign and other number
  // forms are not. A value one past either end of the range gives no result instead of wrapping
  // round.
  const Case cases[] = {
      {"0", 0},
      {"-1", -1},
      {"638000000000000000", kNow},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"007", 7},
      {"", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"+5", std::nullopt},
      {"1e9", std::nullopt},
      {"0x10", std::nullopt},
      {"12x", std::nullopt},
      {"3.5", std::nullopt},
      {"-", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NimbetManager::ParseTicks(c.text), c.want) << "'" << c.text << "'";
}

// Timers are saved under these names, so a change to them would leave times already stored unread.
TEST(NimbetManagerTimers, KeysNameTheSlotInPlainDecimal) {
  EXPECT_EQ(NimbetManager::TimeKey(0), "FOOD_CHARGE_TIME_0");
  EXPECT_EQ(NimbetManager::LimitKey(19), "FOOD_CHARGE_LIMIT_19");
}

class PoolTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    // The function reads the field on each call, so a test moves the clock by assigning to it.
    engine::Time::SetWallClock([this] { return now_; });
    AddFoodSet();
    AddMainSet(1);
  }
  void TearDown() override {
    // The clock function holds a pointer to this fixture, so it is taken out before the fixture
    // goes away.
    engine::Time::SetWallClock({});
    CreatureTest::TearDown();
  }
  int64_t now_ = kNow;
};

TEST_F(PoolTest, ChargeStoresBothTimersAsDecimalTextAndFlushes) {
  BuildScene(2);
  pool_->Charge(1, NimbetManager::CHARGE_MAX);
  EXPECT_EQ(pool_->food_state[1], State::CHARGE);
  EXPECT_EQ(pool_->food_time[1], kNow);
  // The limit is the given base plus a part that may vary, from zero up to but not including
  // CHARGE_SUB, so a range is checked.
  EXPECT_GE(pool_->food_limit[1], NimbetManager::CHARGE_MAX);
  EXPECT_LT(pool_->food_limit[1], int64_t{NimbetManager::CHARGE_MAX} + NimbetManager::CHARGE_SUB);
  EXPECT_EQ(store_->GetString("FOOD_CHARGE_TIME_1"), std::to_string(kNow));
  EXPECT_EQ(store_->GetString("FOOD_CHARGE_LIMIT_1"), std::to_string(pool_->food_limit[1]));
  EXPECT_EQ(store_->pending_count(), 0) << "flushed at once";
  EXPECT_FALSE(foods_[1]->IsPickable());
}

TEST_F(PoolTest, PassedDeadlinesComeBackOnePerFrameLowestSlotFirst) {
  BuildScene(4);
  RunAll();
  pool_->running = true;
  // Slot 1 is not charging and must be passed over.
  for (int i : {0, 2, 3}) {
    pool_->food_state[i] = State::CHARGE;
    // The deadline is kNow - 100 + 50, so it passed 50 ticks ago.
    pool_->food_time[i] = kNow - 100;
    pool_->food_limit[i] = 50;
  }
  pool_->food_time[3] = kNow + 1'000'000;  // still away
  const State e = State::ENABLE, c = State::CHARGE;
  // One row per frame: slot 0 returns, then slot 2, then none, because the deadline of slot 3 is
  // still ahead.
  const State after[][3] = {{e, c, c}, {e, e, c}, {e, e, c}};
  for (const auto& want : after) {
    Step();
    EXPECT_EQ(pool_->food_state[0], want[0]);
    EXPECT_EQ(pool_->food_state[2], want[1]);
    EXPECT_EQ(pool_->food_state[3], want[2]);
  }
  EXPECT_TRUE(foods_[2]->IsPickable());
}

TEST_F(PoolTest, BonusSlotAbsorbedStaysAwayAndClearsItsFlag) {
  BuildScene(11);
  // Flag 0 belongs to slot 10, the first bonus slot.
  Data::ChangeTweetNimbet(0, Data::YES);
  pool_->Charge(10, NimbetManager::CHARGE_MAX);
  EXPECT_EQ(pool_->food_state[10], State::DOWN);
  EXPECT_FALSE(foods_[10]->gameObject().activeSelf());
  EXPECT_EQ(Data::tweet_nimbet_enabled[0], Data::NO);
  EXPECT_EQ(store_->GetString("FOOD_CHARGE_TIME_10"), "") << "bonus timers are not stored";
  pool_->running = true;
  StepSeconds(1);
  EXPECT_EQ(pool_->food_state[10], State::DOWN) << "an inactive slot is not counted";
  EXPECT_EQ(pool_->down_count[10], 0);
}

TEST_F(PoolTest, RewardBringsBackEveryActiveChargingSlotBetweenTheFirstAndLastNormalForm) {
  struct Case {
    int32_t level;
    bool recovers;
  };
  // Levels 1 and 10 are the two ends that still get the reward. Levels 0 and 11 lie just outside.
  for (Case c : {Case{0, false}, Case{1, true}, Case{10, true}, Case{11, false}}) {
    SCOPED_TRACE(c.level);
    BuildScene(3);
    Data::level = c.level;
    for (int i = 0; i < 3; ++i) pool_->Charge(i, NimbetManager::CHARGE_MAX);
    foods_[2]->gameObject().SetActive(false);
    pool_->NimbetRecover();
    // A start time of 1 puts the deadline far in the past, so the slot is due at once. It is saved
    // as well, so the reward outlasts a restart.
    EXPECT_EQ(pool_->food_time[0], c.recovers ? 1 : kNow);
    EXPECT_EQ(store_->GetString("FOOD_CHARGE_TIME_1"), c.recovers ? "1" : std::to_string(kNow));
    EXPECT_EQ(pool_->food_time[2], kNow) << "an inactive slot keeps its timer";
    world_.Clear();
    // These are plain pointers into the world just cleared.
    foods_.clear();
  }
}

TEST_F(PoolTest, BonusWindowOpensForThirtySecondsThenClosesForFourMinutes) {
  BuildScene(1);
  pool_->tweet_time = kNow + NimbetManager::TWEET_CHARGE_TIME;
  const int64_t s = engine::Time::kTicksPerSecond;
  struct Step {
    int64_t at_seconds;
    bool open;
  };
  // Opens after 120 s, closes 30 s later at 150 and opens again 240 s after that, at 390. The pool
  // keeps its state between calls, so the times have to go upwards.
  const Step steps[] = {{0, false},   {119, false}, {120, true}, {149, true},
                        {150, false}, {389, false}, {390, true}, {420, false}};
  for (const Step& st : steps) {
    now_ = kNow + st.at_seconds * s;
    pool_->TweetIsValid();
    EXPECT_EQ(pool_->tweet_enabled, st.open) << "at " << st.at_seconds << " s";
  }
}

TEST_F(PoolTest, ClaimingTheBonusBringsTheBonusFoodsAndTheChargingOnes) {
  // Ten normal slots and two bonus slots, so eight of the ten bonus flags have no creature behind
  // them.
  BuildScene(12);
  pool_->Charge(0, NimbetManager::CHARGE_MAX);
  pool_->TweetNimbetActive();  // closed: nothing
  EXPECT_EQ(Data::tweet_nimbet_enabled[0], Data::NO);
  EXPECT_EQ(pool_->food_time[0], kNow);

  pool_->tweet_enabled = true;
  pool_->TweetNimbetActive();
  EXPECT_EQ(Data::tweet_nimbet_enabled[0], Data::YES);
  EXPECT_EQ(Data::tweet_nimbet_enabled[1], Data::YES);
  EXPECT_EQ(Data::tweet_nimbet_enabled[9], Data::YES) << "also slots without a creature";
  // The bonus slot takes the same way back as a charged food: with a start time of 0 it is already
  // due.
  EXPECT_EQ(pool_->food_state[10], State::CHARGE);
  EXPECT_EQ(pool_->food_time[10], 0);
  EXPECT_TRUE(foods_[10]->gameObject().activeSelf());
  EXPECT_EQ(pool_->food_time[0], 0) << "a charging food comes back at once";
  EXPECT_FALSE(pool_->tweet_enabled);
  // Claiming closes the window early and sets the next opening 2 x 120 s from now.
  EXPECT_EQ(pool_->tweet_time, kNow + 2 * NimbetManager::TWEET_CHARGE_TIME);
}

}  // namespace
