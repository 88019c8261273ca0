/*
 * Runs one session of the world, from installing its back ends in Start to releasing them in
 * Finish. Step and RunFrames both poll the screen, run world frames and present once; they differ
 * in whether the clock or the caller picks the count. A quit request, held by Application, ends
 * the session's frames from wherever it is raised.
 */
#include "engine/loop/frame_driver.h"

#include <utility>

#include "engine/host/application.h"
#include "engine/host/screen_capture.h"
#include "engine/input/input.h"
#include "engine/loop/clock_math.h"
#include "engine/store/store.h"
#include "engine/ui/ui_camera.h"

namespace engine {

FrameDriver::FrameDriver(const Options& options) : options_(options), wall_(options.start_ticks) {}

FrameDriver::~FrameDriver() {
  Finish();
}

void FrameDriver::Start(Backends backends) {
  clock_ = backends.clock ? std::move(backends.clock) : std::make_unique<ManualFrameClock>();
  screen_ = std::move(backends.screen);
  input_ = backends.input;
  Time::Reset();
  Time::SetWallClock([this] { return wall_.now(); });
  Time::SetRealtimeSource([this] { return clock_math::FramesToSeconds(frames_, options_.dt); });
  Input::Reset();
  Input::SetBackend(input_);
  if (backends.audio) Audio::SetBackend(std::move(backends.audio));
  save_ = std::move(backends.save);
  if (save_) Store::SetCurrent(save_);
  World::SetCurrent(&world_);
  world_.SetHooks(this);
  clock_->Start(wall_.now());
  started_ = true;
}

bool FrameDriver::Poll() {
  if (!started_ || Application::quitRequested()) return false;
  if (!screen_->Poll()) Application::Quit();
  return !Application::quitRequested();
}

bool FrameDriver::Step() {
  if (!Poll()) return false;
  const int n = clock_->FramesDue();
  if (n == 0) {
    clock_->Idle();
    return true;
  }
  // A held press is one command of a recording: the wall clock waits for its end.
  if (!recorder_ || !recorder_->holding()) {
    // Comes before Run so the due frames already see the corrected time. Lag skipped during a hold
    // is not lost, since it is measured afresh on a later step.
    if (std::int64_t lag = clock_->Lag(wall_.now()); lag != 0)
      MoveClock(clock_math::TicksToSeconds(lag));
  }
  return Run(n);
}

bool FrameDriver::RunFrames(int n) {
  return Poll() && Run(n);
}

bool FrameDriver::Run(int n) {
  // Quit is checked before each frame: if the first of three due frames quits, the other two are
  // dropped, but its picture is still presented.
  for (int i = 0; i < n && !Application::quitRequested(); ++i) RunFrame();
  screen_->Present();
  return !Application::quitRequested();
}

void FrameDriver::RunFrame() {
  ++frames_;
  // The move is the difference of two running totals: totals of 10, 21 and 31 ticks give moves of
  // 10, 11 and 10. frame_ticks_ leaves out MoveClock's moves, so a catch-up is not undone here.
  const std::int64_t due = clock_math::FramesToTicks(frames_, options_.dt);
  wall_.AdvanceTicks(due - frame_ticks_);
  frame_ticks_ = due;
  world_.RunFrame(static_cast<float>(options_.dt));
  if (ScreenCapture::HasPending()) screen_->WriteCaptures(world_);
  // The back key is the phone's: it closes the game. The frame that saw it is the last.
  if (options_.back_key_quits && (Input::GetKeyUp(KeyCode::Escape) || Input::GetKey(KeyCode::Menu)))
    Application::Quit();
}

void FrameDriver::MoveClock(double seconds) {
  // The recorder's returned value replaces the request, so the live clock moves exactly as the
  // replay will.
  if (recorder_) seconds = recorder_->RecordClockMove(seconds);
  wall_.AdvanceTicks(clock_math::SecondsToTicks(seconds));
}

void FrameDriver::SampleInput() {
  Input::Sample();
  UICamera::ProcessInput(world_);
}

void FrameDriver::Render(World& world) {
  screen_->Render(world);
}

void FrameDriver::Finish() {
  if (!started_) return;
  // Cleared first, so the destructor's call does nothing after an explicit Finish.
  started_ = false;
  world_.Clear();
  // Ending the session loses nothing: whatever the game changed is on disk.
  if (save_) save_->Flush();
  save_.reset();
  // A backend that someone else has installed since Start is left in place.
  if (Input::backend() == input_) Input::SetBackend(nullptr);
  world_.SetHooks(nullptr);
  if (World::HasCurrent() && &World::Current() == &world_) World::SetCurrent(nullptr);
  Audio::Reset();  // before the screen: a mixer closes before SDL goes
  screen_.reset();
  clock_.reset();
  recorder_ = nullptr;
  // The installed functions capture this driver, so they must not outlive it.
  Time::SetWallClock({});
  Time::SetRealtimeSource({});
}

}  // namespace engine
