// The game on the frame driver, headless or in a desktop window; both run the same world,
// scenes and frames.
//
// Headless (--headless): no window, scripted input, silent audio that still keeps time, the
// headless screen, a seeded random generator, and one world frame per display frame with a
// wall clock that moves only with the frames and when told. Every run with the same flags is
// the same run.
//
// In a window: the window screen with the game's screen letterboxed in it, SDL_mixer sound
// (silent with --mute), world frames of a fixed duration (1/60 s) however fast the display
// refreshes and a wall clock that starts at --clock (or now) and follows the real one (a run
// of --frames frames: one per display frame and the clock of the frames), the host activity's
// calls logged, the back key quitting, and optionally the session recorded as a script.
//
// Each session has its own engine context (clocks, save, resources, progress, the shell's
// state): a new session starts as a new process would, and two sessions may run side by side.
// The session's context is made current when the session is made; the calls below that run
// the game make it current for their duration.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/flags.h"
#include "engine/core/context.h"
#include "engine/host/native_host.h"
#include "engine/input/queued_input.h"
#include "engine/loop/frame_driver.h"

namespace engine {
class WindowScreen;
}
class HeadlessScreen;
class InputRecorder;

class GameSession {
 public:
  explicit GameSession(const AppFlags& flags);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Sets up the process from the flags (device queries, randomness, the save, the resources),
  // opens the window and the recording where asked and builds the main scene. False, with a
  // message, when the data folder cannot be made, there is no window to be had (no display)
  // or the recording cannot be made.
  bool Start();
  // A save of the host's own around the file save (a page persists each flush); set before
  // Start, it is the store the game and the driver use.
  using SaveWrapper =
      std::function<std::shared_ptr<engine::KeyValueStore>(std::shared_ptr<engine::KeyValueStore>)>;
  void WrapSave(SaveWrapper wrap) { wrap_save_ = std::move(wrap); }
  // One display frame; false once the game is closed.
  bool Step() {
    engine::Context::Scope use(context());
    return driver_.Step();
  }
  // One display frame of exactly n world frames; false once the game is closed.
  bool RunFrames(int n) {
    engine::Context::Scope use(context());
    return driver_.RunFrames(n);
  }
  // Moves the wall clock by seconds (either way) before the next frame; a recording writes
  // it as a "clock" line.
  void MoveClock(double seconds) {
    engine::Context::Scope use(context());
    driver_.MoveClock(seconds);
  }
  // One JSON line of the game's state as the scripted game's "dump" prints it, with the log
  // lines written since the previous dump; a recording gets a "dump" here, so its replay
  // prints the same line.
  std::string Dump(const std::vector<std::string>& log_lines = {});
  // Renders the current state offscreen and writes a PNG (headless). False with the reason in
  // *error (nothing logged).
  bool Screenshot(const std::string& file, std::string* error);
  // Ends the session: the world torn down, the save flushed, the recording completed.
  void Finish();

  engine::World& world() { return driver_.world(); }
  // The session's engine context.
  engine::Context& context() { return own_.context; }
  // The pointer and keys a script plays (headless).
  engine::ScriptedInput& input() { return scripted_; }
  // The host activity of this run: every call the game made on it.
  engine::RecordingNativeHost& native() { return *native_; }
  // The window, or null when headless.
  engine::WindowScreen* window() { return window_; }
  std::int64_t frames() const { return driver_.frames(); }
  std::int64_t ticks() const { return driver_.ticks(); }

 private:
  bool OpenWindow(engine::FrameDriver::Backends& backends);

  // Made first and current at once, gone last: everything below lives in it.
  struct OwnContext {
    OwnContext() { engine::Context::SetCurrent(&context); }
    engine::Context context;
  };
  OwnContext own_;
  AppFlags flags_;
  engine::FrameDriver driver_;
  engine::ScriptedInput scripted_;
  std::shared_ptr<engine::RecordingNativeHost> native_ =
      std::make_shared<engine::RecordingNativeHost>();
  HeadlessScreen* headless_ = nullptr;  // the driver's screen, when headless
  engine::WindowScreen* window_ = nullptr;
  std::ofstream record_file_;
  std::unique_ptr<InputRecorder> recorder_;
  bool started_ = false;
  SaveWrapper wrap_save_;
};

// The device gallery's copy of the picture at path, as it is now, in <data folder>/gallery/
// (nothing when there is no file there). A name the gallery already has is never overwritten:
// the copy takes a free one ("638.png" then "638_1.png").
void CopyToGallery(const std::string& path);
// Builds the scene "main", when there is one. False (logged) when any step of building it
// threw: a creature whose Awake ran out of memory leaves a game that only seems to run.
bool BuildMainScene(engine::World& world);
// build/bin/../assets, next to the executable.
std::string DefaultAssetRoot();
