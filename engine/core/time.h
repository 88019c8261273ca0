// Injected clocks: the frame clock the world advances, real time, and the local wall clock.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/context.h"

namespace engine {

class Time {
 public:
  // Duration of the current frame in seconds; usually 1/60.
  static float deltaTime() { return state().delta; }
  // Game time: the sum of frame durations since the world started, in seconds.
  static double time() { return state().time; }
  // Frames run since the world started; the first frame is 1.
  static std::int64_t frameCount() { return state().frame; }
  // Seconds since the process (or the headless run) started.
  static double realtimeSinceStartup();
  // Local wall-clock time: 100-ns ticks since 0001-01-01 00:00 of the local time zone.
  static std::int64_t NowTicks();

  // Host side.
  static void BeginFrame(float dt) {
    TimeState& t = state();
    t.delta = dt;
    t.time += dt;
    ++t.frame;
  }
  // Replaces the wall clock (headless runs and tests); an empty function restores the real one.
  static void SetWallClock(std::function<std::int64_t()> now);
  static void SetRealtimeSource(std::function<double()> now);
  // The frame clock back to 0 (the injected clocks stay).
  static void Reset();

  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerMillisecond = 10'000;
  // Ticks of the local date and time now, from the system clock and time zone.
  static std::int64_t SystemLocalTicks();
  // Ticks of a civil date and time.
  static std::int64_t TicksFromCivil(int year, int month, int day, int hour, int minute,
                                     int second);

 private:
  static TimeState& state() { return Context::Current().time; }
};

// A wall clock that moves only when told to: the headless host's clock.
class ManualClock {
 public:
  explicit ManualClock(std::int64_t start_ticks) : ticks_(start_ticks) {}
  std::int64_t now() const { return ticks_; }
  void AdvanceSeconds(double s) { ticks_ += static_cast<std::int64_t>(s * Time::kTicksPerSecond); }
  void AdvanceTicks(std::int64_t t) { ticks_ += t; }

 private:
  std::int64_t ticks_;
};

}  // namespace engine
