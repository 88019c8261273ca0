// What paces the frame driver: how many world frames each display frame runs, and how the
// game's wall clock keeps to the real one.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/time.h"
#include "engine/loop/fixed_step.h"

namespace engine {

class FrameClock {
 public:
  virtual ~FrameClock() = default;
  // The driver starts with the game's wall clock at game_ticks.
  virtual void Start(std::int64_t game_ticks) { (void)game_ticks; }
  // The world frames this display frame runs.
  virtual int FramesDue() = 0;
  // Ticks the game's wall clock, at game_ticks now, must move to catch up with the real one:
  // 0 while it may keep to the frames.
  virtual std::int64_t Lag(std::int64_t game_ticks) {
    (void)game_ticks;
    return 0;
  }
  // No frame was due: waits until one may be (or not, where the caller paces the frames).
  virtual void Idle() {}
};

// One world frame each display frame, and a wall clock that moves only with the frames and
// when told: every run is the same run (tests, scripts, a window run for a count of frames).
class ManualFrameClock final : public FrameClock {
 public:
  int FramesDue() override { return 1; }
};

// Real time paid out in world frames of a fixed duration (at most a few at once: a stall is
// dropped), and a wall clock that catches up with the system's once they are a second apart
// (a stall, a sleep, the system clock set).
class RealFrameClock final : public FrameClock {
 public:
  // Where real time comes from; tests give their own.
  struct Sources {
    std::function<double()> seconds = SteadySeconds;  // a steady clock, in seconds
    std::function<std::int64_t()> local_ticks = Time::SystemLocalTicks;
    // Waits that many seconds; empty where the caller paces the frames (a browser's
    // animation frames) and a display frame must never block.
    std::function<void(double)> wait = Sleep;
  };

  static constexpr int kMaxCatchUpFrames = 5;
  static constexpr std::int64_t kSlackTicks = Time::kTicksPerSecond;

  explicit RealFrameClock(double frame);
  RealFrameClock(double frame, Sources sources);

  void Start(std::int64_t game_ticks) override;
  // The first call only starts the count: it pays nothing.
  int FramesDue() override;
  std::int64_t Lag(std::int64_t game_ticks) override;
  void Idle() override;

  static double SteadySeconds();
  static void Sleep(double seconds);

 private:
  Sources sources_;
  FixedStep step_;
  bool counting_ = false;
  double last_ = 0;               // seconds, at the last display frame
  std::int64_t real_offset_ = 0;  // the game's clock minus the system's, at the start
};

// A recording of the session sees every move of the wall clock that the frames do not make.
class ClockRecorder {
 public:
  virtual ~ClockRecorder() = default;
  // True while the wall clock must not catch up with the real one (a press the recording
  // writes as one command lasts).
  virtual bool holding() const = 0;
  // Writes down a move by seconds (either way); returns the move as its replay will make it.
  virtual double RecordClockMove(double seconds) = 0;
};

}  // namespace engine
