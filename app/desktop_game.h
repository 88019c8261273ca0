// The game in a desktop window: the main scene on the desktop host, its world stepped in
// fixed frames (1/60 s) however fast the display refreshes, the game's screen letterboxed in
// a resizable window, a wall clock that starts at --clock (or now) and follows the real one,
// the host activity's calls logged, and optionally the session recorded as a script.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "app/flags.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/host/native_host.h"
#include "engine/loop/fixed_step.h"

namespace engine {
class DesktopHost;
}
class InputRecorder;

class DesktopGame {
 public:
  explicit DesktopGame(const AppFlags& flags);
  ~DesktopGame();
  DesktopGame(const DesktopGame&) = delete;
  DesktopGame& operator=(const DesktopGame&) = delete;

  // Opens the window and the recording and builds the main scene. False, with a message on
  // stderr, when there is no window to be had (no display) or the recording cannot be made.
  bool Start();
  // One display frame: the window's events, the world frames the real time since the last
  // display frame pays for (at most a few: a stall is dropped), the picture shown. False
  // once the window is closed.
  bool RunDisplayFrame();
  // The window's events, then exactly n world frames, shown; the wall clock moves only with
  // the frames. False once the window is closed.
  bool RunFrames(int n);
  // One JSON line of the game's state as the scripted game's "dump" prints it; while
  // recording, the script gets a "dump" here, so its replay prints the same line.
  std::string Dump();
  // Moves the wall clock by seconds (either way) before the next frame, as the real clock
  // moved; recorded as a "clock" line.
  void MoveClock(double seconds);
  // Ends the session: the store flushed and closed, the recording completed.
  void Finish();

  engine::DesktopHost& host() { return *host_; }
  std::int64_t frames() const { return frames_; }
  std::int64_t ticks() const { return clock_.now(); }

 private:
  void StepWorld();
  void FollowRealClock();

  AppFlags flags_;
  engine::ManualClock clock_;
  std::int64_t real_offset_ = 0;  // the game's clock minus the system's, at the start
  engine::World world_;
  std::unique_ptr<engine::DesktopHost> host_;
  std::shared_ptr<engine::RecordingNativeHost> native_ =
      std::make_shared<engine::RecordingNativeHost>();
  engine::FixedStep step_;
  std::uint64_t last_counter_ = 0;
  std::int64_t frames_ = 0;
  std::int64_t frame_ticks_ = 0;  // ticks the frames have moved the clock so far
  std::ofstream record_file_;
  std::unique_ptr<InputRecorder> recorder_;
  bool started_ = false;
  bool finished_ = false;
};

// Runs the game in a window until it is closed (or for --frames frames); the exit code of the
// process. Without a window (no display, or built without GL) it says so and returns 1.
int RunDesktopGame(const AppFlags& flags);
