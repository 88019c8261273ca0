#include "game/utils.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {

TEST(Utils, LogAppendsTheMillisecondPartOfTheWallClock) {
  struct Case {
    int64_t ticks;
    const char* line;
  };
  const int64_t day = engine::Time::TicksFromCivil(2024, 5, 6, 7, 8, 9);
  const Case cases[] = {
      {day, "tap t:0"},
      {day + 7 * engine::Time::kTicksPerMillisecond, "tap t:7"},
      {day + 999 * engine::Time::kTicksPerMillisecond + 9999, "tap t:999"},  // not rounded up
      {day + engine::Time::kTicksPerSecond + 250 * engine::Time::kTicksPerMillisecond, "tap t:250"},
  };
  for (const Case& c : cases) {
    engine::Time::SetWallClock([&] { return c.ticks; });
    engine::LogCapture log;
    Utils::Log("tap");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, c.line);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Plain);
  }
  engine::Time::SetWallClock(nullptr);
}

}  // namespace
