// The one driver of the world's frames for every host: headless, desktop window, web page.
//
// Each world frame moves the game's wall clock by exactly one frame duration (computed from
// the frame count, so no rounding accumulates), runs the world's frame of that duration,
// writes the screen captures the frame asked for, and, where the back key quits, ends the game
// on the back or menu key. A display frame reads the screen's events, runs the world frames
// the clock makes due (catching the wall clock up with the real one first) and shows the
// last. It never loops: a page calls Step from its animation callback, a desktop loops
// `while (driver.Step())` (a display frame that comes before a world frame is due waits for
// it through the clock, which a page's clock is given no way to do).
//
// The back ends plug in at Start: the clock (manual or real), the screen (null, offscreen
// GL, window GL), the input backend (scripted, SDL events, a recording of them), the audio
// backend (silent or SDL_mixer) and the save store.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/host/screen.h"
#include "engine/input/input_state.h"
#include "engine/loop/clock_math.h"
#include "engine/loop/frame_clock.h"
#include "engine/store/key_value_store.h"

namespace engine {

class FrameDriver final : public FrameHooks {
 public:
  struct Options {
    double dt = clock_math::kDefaultFrameSeconds;  // seconds per world frame
    std::int64_t start_ticks = 0;                  // the wall clock at the start
    bool back_key_quits = false;  // the back or menu key ends the game, as on a phone
  };
  struct Backends {
    std::unique_ptr<FrameClock> clock;    // absent: a manual clock
    std::unique_ptr<Screen> screen;       // required
    InputBackend* input = nullptr;        // not owned; null: no input at all
    std::unique_ptr<AudioBackend> audio;  // absent: silent
    std::shared_ptr<KeyValueStore> save;  // made the current store; absent: it stays
  };

  explicit FrameDriver(const Options& options);
  ~FrameDriver() override;
  FrameDriver(const FrameDriver&) = delete;
  FrameDriver& operator=(const FrameDriver&) = delete;

  // Installs the back ends, the clocks (the game's wall clock; real time as the frames count
  // it) and the world as the current one. The caller builds the first scene next.
  void Start(Backends backends);
  // One display frame as the clock paces it. False once the game is closed or quitting (no
  // frame runs then).
  bool Step();
  // One display frame of exactly n world frames; false as Step.
  bool RunFrames(int n);
  // Moves the wall clock by seconds (either way) before the next frame.
  void MoveClock(double seconds);
  // Ends the session: the world torn down, the save flushed (what the teardown wrote too), the
  // back ends released.
  void Finish();

  void SetClockRecorder(ClockRecorder* recorder) { recorder_ = recorder; }

  World& world() { return world_; }
  std::int64_t frames() const { return frames_; }
  std::int64_t ticks() const { return wall_.now(); }

  void SampleInput() override;
  void Render(World& world) override;

 private:
  bool Poll();
  bool Run(int n);
  void RunFrame();

  Options options_;
  World world_;
  ManualClock wall_;
  std::unique_ptr<FrameClock> clock_;
  std::unique_ptr<Screen> screen_;
  InputBackend* input_ = nullptr;
  std::shared_ptr<KeyValueStore> save_;
  ClockRecorder* recorder_ = nullptr;
  std::int64_t frames_ = 0;
  std::int64_t frame_ticks_ = 0;  // ticks the frames have moved the wall clock so far
  bool started_ = false;
};

}  // namespace engine
