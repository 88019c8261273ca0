#include "app/desktop_game.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "app/dump.h"
#include "app/headless_host.h"
#include "app/input_recorder.h"
#include "app/summary.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/host/application.h"
#include "engine/input/input.h"
#include "engine/store/store.h"
#ifdef NIMBET_HAS_GL
#include <SDL2/SDL_timer.h>
#include <SDL2/SDL_video.h>

#include "engine/host/desktop_host.h"
#endif

namespace {
// The most world frames one display frame catches up: a longer stall is dropped.
[[maybe_unused]] constexpr int kMaxCatchUpFrames = 5;
// The game's clock follows the system's once they are this far apart (a stall, a sleep, the
// system clock set).
[[maybe_unused]] constexpr std::int64_t kClockSlackTicks = engine::Time::kTicksPerSecond;
}  // namespace

#ifdef NIMBET_HAS_GL

DesktopGame::DesktopGame(const AppFlags& flags)
    : flags_(flags),
      clock_(flags.clock_ticks ? *flags.clock_ticks : engine::Time::SystemLocalTicks()),
      step_(flags.dt, kMaxCatchUpFrames) {}

DesktopGame::~DesktopGame() {
  Finish();
}

bool DesktopGame::Start() {
  if (!ConfigureProcess(flags_)) return false;
  engine::Time::Reset();
  real_offset_ = clock_.now() - engine::Time::SystemLocalTicks();
  engine::Time::SetWallClock([this] { return clock_.now(); });
  engine::Time::SetRealtimeSource([this] { return static_cast<double>(frames_) * flags_.dt; });
  engine::Input::Reset();
  // The host activity answers none of the calls; each is logged, and a picture handed to the
  // gallery is kept in the data folder's gallery.
  native_->SetOnCall([](const engine::RecordingNativeHost::CallRecord& call) {
    engine::Log::Plain(engine::LoggingNativeHost::Describe(call.method, call.args));
    if (call.method == "doSaveGallery" && !call.args.empty()) CopyToGallery(call.args[0]);
  });
  engine::NativeHost::SetCurrent(native_);
  // A player's window opens links with the desktop's handler; a run of a fixed number of
  // frames (a test) only records them. A share stays in the outbox: nothing opens over the game.
  const bool interactive = flags_.frames < 0;
  engine::Application::SetLaunchLinks(interactive);
  engine::World::SetCurrent(&world_);
  host_ = std::make_unique<engine::DesktopHost>();
  engine::DesktopHost::Options options;
  options.window.width = flags_.screen_width;
  options.window.height = flags_.screen_height;
  options.screen_width = flags_.screen_width;
  options.screen_height = flags_.screen_height;
  options.sound = !flags_.mute;
  if (!host_->Start(world_, options)) {
    std::fprintf(stderr, "nimbet: no window could be opened (no display?); try --headless\n");
    return false;
  }
  // A video driver that shows nothing would leave a player's game running unseen forever.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool unseen =
      driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
  if (unseen && interactive) {
    std::fprintf(stderr,
                 "nimbet: the video driver '%s' (SDL_VIDEODRIVER) shows no window; unset it, or "
                 "play headless with --headless or --demo\n",
                 driver);
    return false;
  }
  if (!flags_.record.empty()) {
    record_file_.open(flags_.record, std::ios::binary | std::ios::trunc);
    if (!record_file_) {
      std::fprintf(stderr, "nimbet: cannot write the recording %s\n", flags_.record.c_str());
      return false;
    }
    recorder_ = std::make_unique<InputRecorder>(host_->input(), record_file_, flags_.screen_width,
                                                flags_.screen_height);
    recorder_->WriteHeader(flags_.seed, clock_.now(), flags_.dt, engine::Device::language(),
                           engine::Device::persistentDataPath());
    engine::Input::SetBackend(recorder_.get());
  }
  started_ = true;
  world_.LoadScene("main");
  last_counter_ = SDL_GetPerformanceCounter();
  return true;
}

void DesktopGame::StepWorld() {
  // The wall clock moves by exactly one frame with each frame, computed from the frame count
  // as the scripted game does, so no rounding accumulates.
  ++frames_;
  std::int64_t due = static_cast<std::int64_t>(
      std::llround(static_cast<double>(frames_) * flags_.dt * engine::Time::kTicksPerSecond));
  clock_.AdvanceTicks(due - frame_ticks_);
  frame_ticks_ = due;
  host_->Step(static_cast<float>(flags_.dt));
  // The window's back key is the phone's: it closes the game (whose own check of it only
  // runs on the phone). The frame that saw it is the last.
  if (engine::Input::GetKeyUp(engine::KeyCode::Escape) ||
      engine::Input::GetKey(engine::KeyCode::Menu))
    engine::Application::Quit();
}

void DesktopGame::FollowRealClock() {
  // A held pointer is one command of the script: the clock waits for its end.
  if (recorder_ && recorder_->holding()) return;
  std::int64_t behind = engine::Time::SystemLocalTicks() + real_offset_ - clock_.now();
  if (behind > -kClockSlackTicks && behind < kClockSlackTicks) return;
  MoveClock(static_cast<double>(behind) / engine::Time::kTicksPerSecond);
}

void DesktopGame::MoveClock(double seconds) {
  if (recorder_) seconds = recorder_->RecordClockMove(seconds);
  clock_.AdvanceSeconds(seconds);
}

bool DesktopGame::RunDisplayFrame() {
  if (!started_ || !host_->PollEvents()) return false;
  std::uint64_t now = SDL_GetPerformanceCounter();
  double real = static_cast<double>(now - last_counter_) / SDL_GetPerformanceFrequency();
  last_counter_ = now;
  int n = step_.Advance(real);
  if (n == 0) {
    // Nothing new to show (a display faster than the world, or no vsync): wait for the next
    // world frame rather than spin.
    SDL_Delay(static_cast<Uint32>(step_.untilNext() * 1000));
    return !engine::Application::quitRequested();
  }
  FollowRealClock();
  for (int i = 0; i < n && !engine::Application::quitRequested(); ++i) StepWorld();
  host_->Present();
  return !engine::Application::quitRequested();
}

bool DesktopGame::RunFrames(int n) {
  if (!started_ || !host_->PollEvents()) return false;
  for (int i = 0; i < n && !engine::Application::quitRequested(); ++i) StepWorld();
  host_->Present();
  last_counter_ = SDL_GetPerformanceCounter();
  return !engine::Application::quitRequested();
}

std::string DesktopGame::Dump() {
  if (recorder_) recorder_->WriteCommand("dump");
  return DumpState(frames_, clock_.now(), *native_, {});
}

void DesktopGame::Finish() {
  if (finished_ || !started_) return;
  finished_ = true;
  if (recorder_) {
    recorder_->Finish();
    if (engine::Input::backend() == recorder_.get()) engine::Input::SetBackend(nullptr);
  }
  world_.Clear();
  // Closing the window loses nothing: whatever the game changed is on disk.
  if (auto store = engine::Store::Current()) store->Flush();
  engine::Store::SetCurrent(nullptr);
  host_.reset();
  engine::World::SetCurrent(nullptr);
  engine::NativeHost::SetCurrent(nullptr);
  engine::Time::SetWallClock({});
  engine::Time::SetRealtimeSource({});
  record_file_.close();
}

int RunDesktopGame(const AppFlags& flags) {
  DesktopGame game(flags);
  if (!game.Start()) return 1;
  if (flags.frames >= 0) {
    for (int i = 0; i < flags.frames && game.RunFrames(1); ++i) {
    }
  } else {
    while (game.RunDisplayFrame()) {
    }
  }
  std::string summary = ProgressSummary();
  game.Finish();
  std::printf("%s\n", summary.c_str());
  return 0;
}

#else

// Built without GL there is no desktop host to hold.
namespace engine {
class DesktopHost {};
}  // namespace engine

DesktopGame::DesktopGame(const AppFlags& flags) : flags_(flags), clock_(0), step_(1.0 / 60, 1) {}
DesktopGame::~DesktopGame() = default;
bool DesktopGame::Start() {
  return false;
}
bool DesktopGame::RunDisplayFrame() {
  return false;
}
bool DesktopGame::RunFrames(int) {
  return false;
}
std::string DesktopGame::Dump() {
  return "";
}
void DesktopGame::MoveClock(double) {}
void DesktopGame::Finish() {}

int RunDesktopGame(const AppFlags&) {
  std::fprintf(stderr, "nimbet: built without a window; run with --headless\n");
  return 1;
}

#endif
