/*
 * Checks the tick conversion and replaceable wall clock of Time, and the seeded generator of
 * Random. Both are reached through static calls that share state across tests, so a test seeds the
 * generator before it relies on a sequence and puts the system clock back after using its own.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/core/time.h"

using engine::Random;
using engine::Time;

TEST(Time, TicksCountHundredNanosecondsFromYearOne) {
  EXPECT_EQ(Time::TicksFromCivil(1, 1, 1, 0, 0, 0), 0);
  // 1970-01-01 is 719162 days after 0001-01-01.
  EXPECT_EQ(Time::TicksFromCivil(1970, 1, 1, 0, 0, 0), 719162LL * 86400 * Time::kTicksPerSecond);
  EXPECT_EQ(Time::TicksFromCivil(2000, 3, 1, 1, 2, 3) - Time::TicksFromCivil(2000, 2, 28, 1, 2, 3),
            2LL * 86400 * Time::kTicksPerSecond)
      << "2000 is a leap year";
}

TEST(Time, InjectedWallClockReplacesTheSystemOne) {
  engine::ManualClock clock(Time::TicksFromCivil(2026, 12, 22, 12, 0, 0));
  // The lambda refers to the local clock, so the empty function set below must replace it before
  // the test returns.
  Time::SetWallClock([&] { return clock.now(); });
  std::int64_t t0 = Time::NowTicks();
  clock.AdvanceSeconds(90);
  EXPECT_EQ(Time::NowTicks() - t0, 90 * Time::kTicksPerSecond);
  Time::SetWallClock({});
  EXPECT_GT(Time::NowTicks(), Time::TicksFromCivil(2020, 1, 1, 0, 0, 0));
}

TEST(Random, SeededSequencesRepeatAndStayInRange) {
  Random::InitState(42);
  std::vector<int> a;
  // Integer ranges leave out the upper bound, so this draws from 61 values, 60 through 120.
  for (int i = 0; i < 100; ++i) a.push_back(Random::Range(60, 121));
  Random::InitState(42);
  std::set<int> seen;
  for (int i = 0; i < 100; ++i) {
    int v = Random::Range(60, 121);
    EXPECT_EQ(v, a[i]);
    EXPECT_GE(v, 60);
    EXPECT_LT(v, 121);
    seen.insert(v);
  }
  // A generator stuck on a few values would also repeat and stay in range, so the spread is
  // checked too.
  EXPECT_GT(seen.size(), 30u);
  for (int i = 0; i < 1000; ++i) {
    float f = Random::Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  // An empty integer range gives its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
}
