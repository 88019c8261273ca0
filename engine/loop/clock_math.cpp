/*
 * Converts between frame counts, seconds, ticks and milliseconds with plain functions that keep no
 * state. Some round, some cut and some do neither, so they are not interchangeable.
 */
#include "engine/loop/clock_math.h"

#include <cmath>
#include <limits>

namespace engine::clock_math {

double FramesToSeconds(std::int64_t frames, double dt) {
  return static_cast<double>(frames) * dt;
}

std::int64_t FramesToTicks(std::int64_t frames, double dt) {
  return static_cast<std::int64_t>(
      std::llround(static_cast<double>(frames) * dt * Time::kTicksPerSecond));
}

std::int64_t FramesCovering(double seconds, double dt) {
  // Decimal seconds are rarely exact in binary: 0.1 s of 1/60 s frames is 6.000000000000001.
  const double frames = std::ceil(seconds / dt - 1e-9);
  // Written as a negation so that NaN, as from 0 / 0, also gives 0.
  if (!(frames > 0)) return 0;
  constexpr double kMost = static_cast<double>(std::numeric_limits<std::int64_t>::max());
  // The largest int64 rounds up to 2^63 as a double, so the comparison must be strict: casting
  // 2^63 itself would be undefined.
  return frames < kMost ? static_cast<std::int64_t>(frames)
                        : std::numeric_limits<std::int64_t>::max();
}

double SecondsToTicksExact(double seconds) {
  return seconds * Time::kTicksPerSecond;
}

std::int64_t SecondsToTicks(double seconds) {
  return static_cast<std::int64_t>(SecondsToTicksExact(seconds));
}

double TicksToSeconds(std::int64_t ticks) {
  return static_cast<double>(ticks) / Time::kTicksPerSecond;
}

std::int64_t SecondsToMilliseconds(double seconds) {
  return static_cast<std::int64_t>(seconds * 1000);
}

}  // namespace engine::clock_math
