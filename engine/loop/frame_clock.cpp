/*
 * Turns elapsed steady time into a count of due world frames, and separately measures how far the
 * game's wall clock has drifted from the system's. Start fixes the offset between those two clocks
 * and restarts the count, so it comes before FramesDue and Lag. Idle waits on the same step that
 * FramesDue advances.
 */
#include "engine/loop/frame_clock.h"

#include <chrono>
#include <thread>
#include <utility>

#include "engine/loop/clock_math.h"

namespace engine {

RealFrameClock::RealFrameClock(double frame) : RealFrameClock(frame, Sources{}) {}

RealFrameClock::RealFrameClock(double frame, Sources sources)
    : sources_(std::move(sources)), step_(frame, kMaxCatchUpFrames) {}

double RealFrameClock::SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void RealFrameClock::Sleep(double seconds) {
  std::this_thread::sleep_for(
      std::chrono::milliseconds(clock_math::SecondsToMilliseconds(seconds)));
}

void RealFrameClock::Start(std::int64_t game_ticks) {
  real_offset_ = game_ticks - sources_.local_ticks();
  counting_ = false;
}

int RealFrameClock::FramesDue() {
  const double now = sources_.seconds();
  const double real = counting_ ? now - last_ : 0;
  counting_ = true;
  last_ = now;
  return step_.Advance(real);
}

std::int64_t RealFrameClock::Lag(std::int64_t game_ticks) {
  // Both bounds are exclusive: 0.9 s of drift gives 0, a full second is returned whole. The result
  // is negative when the game is ahead.
  const std::int64_t behind = sources_.local_ticks() + real_offset_ - game_ticks;
  return behind > -kSlackTicks && behind < kSlackTicks ? 0 : behind;
}

void RealFrameClock::Idle() {
  // Nothing new to show (a display faster than the world, or no vsync): wait for the next
  // world frame rather than spin.
  if (sources_.wait) sources_.wait(step_.untilNext());
}

}  // namespace engine
