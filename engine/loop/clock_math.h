// The arithmetic of the hosts' clocks: world frames of a fixed duration, the wall clock's
// 100-ns ticks and real seconds. The desktop window, the headless game and the web page all
// convert through these, so every host moves its clocks by the same amounts.
#pragma once

#include <cstdint>

#include "engine/core/time.h"

namespace engine::clock_math {

// Seconds per world frame unless a host is told otherwise.
inline constexpr double kDefaultFrameSeconds = 1.0 / 60.0;

// Game seconds that `frames` world frames of `dt` seconds last (1/60 s each, usually).
double FramesToSeconds(std::int64_t frames, double dt);
// Wall-clock ticks after `frames` world frames of `dt` seconds, to the nearest tick. Computed
// from the count, so a long run gathers no rounding: frame n moves the clock by
// FramesToTicks(n) - FramesToTicks(n - 1).
std::int64_t FramesToTicks(std::int64_t frames, double dt);
// The fewest whole world frames of `dt` seconds that last at least `seconds` (0 for 0 or less,
// the largest count for more than it holds); a count a hair over a whole number of frames
// (decimal seconds in binary) is that number.
std::int64_t FramesCovering(double seconds, double dt);
// Ticks in `seconds` (either sign), not rounded: what the move would be on a clock without
// bounds, for checking that it stays within them.
double SecondsToTicksExact(double seconds);
// Ticks in `seconds` (either sign), cut towards zero to a whole tick.
std::int64_t SecondsToTicks(double seconds);
// Seconds in `ticks` (either sign).
double TicksToSeconds(std::int64_t ticks);
// Whole milliseconds in `seconds` (cut towards zero): a wait the system's sleep takes.
std::int64_t SecondsToMilliseconds(double seconds);

}  // namespace engine::clock_math
