// Two games in one process, each on its own data folder and in its own engine context: run
// alternately, each keeps its own clock, randomness, progress and save, and plays exactly as
// it does alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "engine/core/context.h"
#include "engine/core/device.h"
#include "engine/core/time.h"
#include "engine/store/store.h"
#include "game/data.h"

namespace {

AppFlags GameFlags(const std::string& name, const std::string& lang, std::int64_t ticks,
                   std::uint64_t seed) {
  AppFlags f;
  f.headless = true;
  f.data_dir = ::testing::TempDir() + "/two_games_" + name;
  f.asset_root = NIMBET_SCENARIO_ASSETS;
  f.lang = lang;
  f.clock_ticks = ticks;
  f.seed = seed;
  return f;
}

// One step of play: some frames, and once a jump of the wall clock past the foods' charge.
void Play(GameSession& game, int step) {
  game.RunFrames(5 + 3 * step);
  if (step == 1) game.MoveClock(3600);
}

constexpr int kSteps = 4;

std::vector<std::string> PlayAlone(const AppFlags& flags) {
  std::filesystem::remove_all(flags.data_dir);
  std::vector<std::string> dumps;
  GameSession game(flags);
  EXPECT_TRUE(game.Start());
  for (int step = 0; step < kSteps; ++step) {
    Play(game, step);
    dumps.push_back(game.Dump());
  }
  return dumps;
}

std::int64_t StoredTicks(const std::string& data_dir, const std::string& key) {
  engine::OwnContext reader;
  auto store = engine::Store::OpenFile(data_dir + "/prefs.sqlite");
  return std::stoll(store->GetString(key, "0"));
}

}  // namespace

TEST(TwoGames, SideBySideEachKeepsItsOwnClockProgressAndSave) {
  const std::int64_t day = 86400 * engine::Time::kTicksPerSecond;
  const std::int64_t start_a = engine::Time::TicksFromCivil(2026, 12, 22, 9, 0, 0);
  const std::int64_t start_b = start_a + 3 * day;
  const AppFlags flags_a = GameFlags("a", "en", start_a, 5);
  const AppFlags flags_b = GameFlags("b", "ja", start_b, 9);
  const std::vector<std::string> alone_a = PlayAlone(flags_a);
  const std::vector<std::string> alone_b = PlayAlone(flags_b);
  ASSERT_NE(alone_a, alone_b);

  std::filesystem::remove_all(flags_a.data_dir);
  std::filesystem::remove_all(flags_b.data_dir);
  GameSession a(flags_a);
  GameSession b(flags_b);
  ASSERT_TRUE(a.Start());
  ASSERT_TRUE(b.Start());
  for (int step = 0; step < kSteps; ++step) {
    // b runs a step ahead of a in frames, so neither clock can follow the other's.
    Play(b, step);
    Play(a, step);
    EXPECT_EQ(a.Dump(), alone_a[step]) << "step " << step;
    EXPECT_EQ(b.Dump(), alone_b[step]) << "step " << step;
  }

  for (GameSession* game : {&a, &b}) {
    engine::Context::Scope use(game->context());
    EXPECT_EQ(engine::Time::frameCount(), game->frames());
    EXPECT_EQ(engine::Time::NowTicks(), game->ticks());
  }
  {
    engine::Context::Scope use(a.context());
    EXPECT_EQ(engine::Device::language(), "en");
    EXPECT_EQ(Data::prefix, "_en");
    engine::Store::Current()->SetString("TWO_GAMES", "a");
    EXPECT_TRUE(engine::Store::Current()->Flush());
  }
  {
    engine::Context::Scope use(b.context());
    EXPECT_EQ(engine::Device::language(), "ja");
    EXPECT_EQ(Data::prefix, "");
    EXPECT_FALSE(engine::Store::Current()->HasKey("TWO_GAMES"));
  }
  a.Finish();
  b.Finish();

  // Each save file holds its own game's values: the foods' charge times on its own clock.
  for (auto [flags, start] : {std::pair{&flags_a, start_a}, std::pair{&flags_b, start_b}}) {
    const std::int64_t charged = StoredTicks(flags->data_dir, "FOOD_CHARGE_TIME_0");
    EXPECT_GE(charged, start) << flags->data_dir;
    EXPECT_LT(charged, start + day) << flags->data_dir;
  }
  engine::OwnContext reader;
  EXPECT_EQ(engine::Store::OpenFile(flags_a.data_dir + "/prefs.sqlite")->GetString("TWO_GAMES"),
            "a");
  EXPECT_FALSE(engine::Store::OpenFile(flags_b.data_dir + "/prefs.sqlite")->HasKey("TWO_GAMES"));
}
