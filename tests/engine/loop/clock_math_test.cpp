/*
 * Pins down the conversions between frames, seconds, ticks and milliseconds with tables of cases
 * run in loops. The rounding differs by conversion: frames to ticks goes to the nearest, seconds
 * to ticks or milliseconds cuts towards zero, and seconds to frames rounds up.
 */
#include "engine/loop/clock_math.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60;
// Ten million ticks, so one tick is 100 nanoseconds.
constexpr std::int64_t kSecond = Time::kTicksPerSecond;

TEST(ClockMath, FramesBecomeSecondsAndTicksWithoutGatheringRounding) {
  const struct {
    std::int64_t frames;
    double dt;
    double seconds;
    std::int64_t ticks;
  } cases[] = {
      {0, kFrame, 0, 0},
      {1, kFrame, kFrame, 166'667},  // 166 666.67 ticks: to the nearest
      {2, kFrame, 2 * kFrame, 333'333},
      {3, kFrame, 0.05, 500'000},
      {60, kFrame, 1, kSecond},
      // A day of frames lands on the day: each frame's ticks are the difference of counts.
      {60 * 86'400, kFrame, 86'400, 86'400 * kSecond},
      {7, 0.25, 1.75, 17'500'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    EXPECT_DOUBLE_EQ(clock_math::FramesToSeconds(c.frames, c.dt), c.seconds);
    EXPECT_EQ(clock_math::FramesToTicks(c.frames, c.dt), c.ticks);
  }
  // Frame by frame, the moves add up to the count's ticks.
  std::int64_t moved = 0;
  // The moves run 166667, 166666, 166667 and so on, and their sum collapses to the ticks of frame
  // 6000. Adding a rounded 166667 each time would end 2000 ticks over.
  for (std::int64_t n = 1; n <= 6000; ++n)
    moved += clock_math::FramesToTicks(n, kFrame) - clock_math::FramesToTicks(n - 1, kFrame);
  EXPECT_EQ(moved, 100 * kSecond);
}

TEST(ClockMath, SecondsAreCoveredByWholeFrames) {
  // A count too large for 64 bits stops at this limit, since converting such a double to an
  // integer is undefined.
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  const struct {
    double seconds;
    double dt;
    std::int64_t frames;
  } cases[] = {
      {0, kFrame, 0},    {-1, kFrame, 0},        {kFrame, kFrame, 1},
      {0.1, kFrame, 6},  // 6.000000000000001 frames in binary
      {1.5, kFrame, 90}, {0.001, kFrame, 1},     {61, kFrame, 3660},
      {1.1, 0.5, 3},     {1e300, kFrame, kMost},
  };
  // Part of a frame costs a whole one, 1.1 / 0.5 = 2.2 giving 3, but a hair of binary error must
  // not: 0.1 s stays 6 frames, not 7. Negative time needs none.
  for (const auto& c : cases)
    EXPECT_EQ(clock_math::FramesCovering(c.seconds, c.dt), c.frames) << c.seconds << " s";
}

TEST(ClockMath, SecondsAndTicksConvertBothWays) {
  const struct {
    double seconds;
    double exact;
    std::int64_t ticks;
    std::int64_t milliseconds;
  } cases[] = {
      {0, 0, 0, 0},
      {1, 1e7, kSecond, 1000},
      {-3600, -3.6e10, -3600 * kSecond, -3'600'000},
      {0.00000015, 1.5, 1, 0},     // cut towards zero, not rounded
      {-0.00000015, -1.5, -1, 0},  // towards zero either way
      {0.0166, 166'000, 166'000, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    // The exact form keeps the fraction that the integer forms cut: 0.00000015 s is 1.5 ticks here
    // and 1 below.
    EXPECT_DOUBLE_EQ(clock_math::SecondsToTicksExact(c.seconds), c.exact);
    EXPECT_EQ(clock_math::SecondsToTicks(c.seconds), c.ticks);
    EXPECT_EQ(clock_math::SecondsToMilliseconds(c.seconds), c.milliseconds);
  }
  for (std::int64_t ticks : {std::int64_t{0}, kSecond, -kSecond / 2, 3600 * kSecond + 1})
    EXPECT_DOUBLE_EQ(clock_math::TicksToSeconds(ticks), static_cast<double>(ticks) / 1e7);
}

}  // namespace
}  // namespace engine
