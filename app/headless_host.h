// The headless host: the same world and scenes with no window, a fixed frame duration, a
// wall clock that moves only with the frames (or when told), a seeded random generator,
// scripted input and silent audio. Every run with the same flags is the same run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/flags.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/host/native_host.h"
#include "engine/input/queued_input.h"
#include "engine/render/null/null_renderer.h"

namespace engine {
class OffscreenRenderer;
}

class HeadlessHost : public engine::FrameHooks {
 public:
  explicit HeadlessHost(const AppFlags& flags);
  ~HeadlessHost() override;

  // Sets up device queries, clocks, randomness, the store and the resources, then builds the
  // first scene. False (logged) when the data folder cannot be made or building the scene
  // failed.
  bool Start();
  void RunFrames(int n);
  // Moves the wall clock without running a frame.
  void MoveClock(double seconds) { clock_.AdvanceSeconds(seconds); }

  engine::World& world() { return world_; }
  engine::ScriptedInput& input() { return input_; }
  // The host activity of this run: every call the game made on it.
  engine::RecordingNativeHost& native() { return *native_; }
  std::int64_t frames() const { return frames_; }
  std::int64_t ticks() const { return clock_.now(); }

  // Renders the current state offscreen and writes a PNG (a regular file there is replaced,
  // nothing else is). False with the reason in *error (nothing logged): no GL, or the file
  // cannot be written.
  bool Screenshot(const std::string& file, std::string* error);

  void SampleInput() override;
  void Render(engine::World& world) override;

 private:
  AppFlags flags_;
  engine::ManualClock clock_;
  engine::World world_;
  engine::ScriptedInput input_;
  engine::NullRenderer null_renderer_;
  std::shared_ptr<engine::RecordingNativeHost> native_ =
      std::make_shared<engine::RecordingNativeHost>();
  // GL through SDL's offscreen driver, made on the first screenshot or screen capture. A build
  // without GL never makes one, so the deleter is defined where the renderer is known.
  struct OffscreenDeleter {
    void operator()(engine::OffscreenRenderer* renderer) const;
  };
  std::unique_ptr<engine::OffscreenRenderer, OffscreenDeleter> offscreen_;
  bool offscreen_failed_ = false;
  bool EnsureOffscreen();
  void WriteCaptures();
  bool drawn_ = false;  // this frame was drawn offscreen
  std::int64_t frames_ = 0;
  std::int64_t frame_ticks_ = 0;  // ticks the frames have moved the clock so far
};

// Sets the device queries, the data folder, the store and the resources root from the flags;
// shared by every host. False (logged) when the data folder cannot be made.
bool ConfigureProcess(const AppFlags& flags);
// Builds the scene "main", when there is one. False (logged) when any step of building it
// threw: a creature whose Awake ran out of memory leaves a game that only seems to run.
bool BuildMainScene(engine::World& world);
// The device gallery's copy of the picture at path, as it is now, in <data folder>/gallery/
// (nothing when there is no file there). A name the gallery already has is never overwritten:
// the copy takes a free one ("638.png" then "638_1.png").
void CopyToGallery(const std::string& path);
// build/bin/../assets, next to the executable.
std::string DefaultAssetRoot();
