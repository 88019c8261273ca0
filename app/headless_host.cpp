/*
 * Runs the game without a window, on a wall clock driven by the frame count. Start configures the
 * process, points the engine's time, input, native host and current world at this object's
 * members, then loads the scene. RunFrames moves the clock before each world frame; the world
 * reaches input and drawing through the hooks set in Start, and captures still pending after the
 * frame are written then. The offscreen renderer, made on first need, is shared by captures and
 * screenshots.
 */
#include "app/headless_host.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "anim/bind/kf_shader_manager.h"
#include "anim/bind/kfa_loader.h"
#include "app/flush_journal.h"
#include "app/main_scene.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/random.h"
#include "engine/core/write_folder.h"
#include "engine/host/files.h"
#include "engine/host/native_host.h"
#include "engine/host/screen_capture.h"
#ifdef NIMBET_HAS_GL
#include "engine/host/offscreen_renderer.h"
#endif
#include "engine/audio/audio_clip_loader.h"
#include "engine/input/input.h"
#include "engine/render/shader.h"
#include "engine/resources/resources.h"
#include "engine/store/store.h"
#include "engine/ui/ui_atlas_loader.h"
#include "engine/ui/ui_camera.h"

std::string DefaultAssetRoot() {
  std::error_code ec;
  // The link names the running executable: /x/build/bin/game gives /x/build/assets. When it cannot
  // be read, the fallback is relative to the working directory.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "assets";
  return (exe.parent_path().parent_path() / "assets").string();
}

bool ConfigureProcess(const AppFlags& flags) {
  std::string data_dir = flags.data_dir.empty() ? DefaultDataDir() : flags.data_dir;
  if (!engine::Files::MakeDirectories(data_dir)) {
    engine::Log::Error("nimbet: cannot make the data folder " + engine::QuotePath(data_dir));
    return false;
  }
  engine::Device::SetPersistentDataPath(data_dir);
  engine::Device::SetLanguage(flags.lang.empty() ? DefaultLanguage() : flags.lang);
  engine::Device::SetScreenSize(flags.screen_width, flags.screen_height);
  engine::Random::InitState(flags.seed);
  engine::Resources::SetRoot(flags.asset_root.empty() ? DefaultAssetRoot() : flags.asset_root);
  RegisterKfaLoader();
  engine::RegisterAudioClipLoaders();
  engine::RegisterUiAtlasLoader();
  // Opened only once the data folder exists, and made current only after any journal wraps it, so
  // flushes through the current store reach the journal.
  std::shared_ptr<engine::KeyValueStore> store =
      engine::Store::OpenFile(data_dir + "/prefs.sqlite");
  if (!flags.flush_journal.empty()) {
    store = JournalFlushes(std::move(store), flags.flush_journal, flags.kill_after_flush);
    if (!store) return false;
  }
  engine::Store::SetCurrent(std::move(store));
  main_scene::Register();
  return true;
}

// The device gallery takes a copy of the picture as it is when the host is asked. A picture
// of a name the gallery already holds is kept beside it under a free name.
void CopyToGallery(const std::string& path) {
  if (!engine::Files::Exists(path)) return;
  std::string bytes, error;
  if (!engine::ReadRegularFile(path, &bytes, &error)) {
    engine::Log::Warning("native: cannot copy " + engine::QuotePath(path) +
                         " to the gallery: " + error);
    return;
  }
  engine::WriteFolder gallery =
      engine::WriteFolder::Open(engine::Device::persistentDataPath()).Sub("gallery");
  if (!gallery.ok()) {
    engine::Log::Warning("native: cannot copy " + engine::QuotePath(path) + " to the gallery " +
                         engine::QuotePath(gallery.path()) + ": " + gallery.error());
    return;
  }
  // Only the file name is kept, so the copy lands directly in the gallery whatever folder the
  // picture came from.
  const std::string name = gallery.FreeName(std::filesystem::path(path).filename().string());
  if (!gallery.Create(name, bytes, &error))
    engine::Log::Warning("native: cannot copy " + engine::QuotePath(path) +
                         " to the gallery: " + error);
}

HeadlessHost::HeadlessHost(const AppFlags& flags)
    : flags_(flags),
      clock_(flags.clock_ticks ? *flags.clock_ticks : engine::Time::SystemLocalTicks()) {}

void HeadlessHost::OffscreenDeleter::operator()(engine::OffscreenRenderer* renderer) const {
#ifdef NIMBET_HAS_GL
  delete renderer;
#else
  (void)renderer;  // never made without GL
#endif
}

// The world is cleared first, while input, clocks and native host are still in place for its
// teardown. The time sources capture this object, so they must be unset before its members go.
HeadlessHost::~HeadlessHost() {
  world_.Clear();
  offscreen_.reset();
  engine::Input::SetBackend(nullptr);
  engine::NativeHost::SetCurrent(nullptr);
  engine::Time::SetWallClock({});
  engine::Time::SetRealtimeSource({});
}

bool HeadlessHost::Start() {
  if (!ConfigureProcess(flags_)) return false;
  engine::Time::Reset();
  engine::Time::SetWallClock([this] { return clock_.now(); });
  // Real time counts frames alone: 50 frames of 0.02 s make 1 s. MoveClock shifts the wall clock
  // without touching it.
  engine::Time::SetRealtimeSource([this] { return static_cast<double>(frames_) * flags_.dt; });
  engine::Input::Reset();
  engine::Input::SetBackend(&input_);
  // The host activity records every call and answers none.
  native_->SetOnCall([](const engine::RecordingNativeHost::CallRecord& call) {
    if (call.method == "doSaveGallery" && !call.args.empty()) CopyToGallery(call.args[0]);
  });
  engine::NativeHost::SetCurrent(native_);
  // No GL here: the shaders are names the animation runtime finds, without programs.
  for (const std::string& name : KfShaderManager::AllShaderNames())
    if (!engine::Shader::Find(name))
      engine::Shader::Register(std::make_shared<engine::Shader>(name));
  engine::World::SetCurrent(&world_);
  world_.SetHooks(this);
  if (engine::World::HasScene("main")) world_.LoadScene("main");
  return true;
}

void HeadlessHost::RunFrames(int n) {
  for (int i = 0; i < n; ++i) {
    // The wall clock moves by exactly one frame duration with each frame.
    // Computed from the frame count, so no rounding accumulates.
    ++frames_;
    // If a frame lasts 166666.67 ticks, the totals are 166667, 333333 and 500000, so the steps are
    // 166667, 166666 and 166667. Advancing by the difference, not setting the clock to the total,
    // keeps the start time and any MoveClock shift.
    std::int64_t due = static_cast<std::int64_t>(
        std::llround(static_cast<double>(frames_) * flags_.dt * engine::Time::kTicksPerSecond));
    clock_.AdvanceTicks(due - frame_ticks_);
    frame_ticks_ = due;
    // Cleared before the frame so that WriteCaptures can tell whether Render drew this one.
    drawn_ = false;
    world_.RunFrame(static_cast<float>(flags_.dt));
    if (engine::ScreenCapture::HasPending()) WriteCaptures();
  }
}

bool HeadlessHost::EnsureOffscreen() {
#ifdef NIMBET_HAS_GL
  // A failed creation is remembered and not tried again on later captures.
  if (!offscreen_ && !offscreen_failed_) {
    // Ownership passes from the returned pointer to one with this class's own deleter.
    offscreen_.reset(engine::OffscreenRenderer::Create().release());
    offscreen_failed_ = !offscreen_;
  }
  return offscreen_ != nullptr;
#else
  return false;
#endif
}

void HeadlessHost::WriteCaptures() {
#ifdef NIMBET_HAS_GL
  if (EnsureOffscreen()) {
    // A capture asked for after the frame was drawn (or before there was a renderer): the
    // frame as it stands now.
    if (!drawn_) offscreen_->Render(world_);
    offscreen_->WritePendingCaptures();
    return;
  }
#endif
  // Without a renderer the requests are dropped with a reason, not left pending for later frames.
  engine::ScreenCapture::DropPending("no GL context for the capture");
}

bool HeadlessHost::Screenshot([[maybe_unused]] const std::string& file, std::string* error) {
#ifdef NIMBET_HAS_GL
  // Draws the world as it stands; no frame runs and the clock does not move.
  if (EnsureOffscreen()) return offscreen_->RenderToPng(world_, file, error);
#endif
  *error = "no GL context";
  return false;
}

void HeadlessHost::SampleInput() {
  // Sampled before the UI processes input, so the UI works on this frame's state.
  engine::Input::Sample();
  engine::UICamera::ProcessInput(world_);
}

void HeadlessHost::Render(engine::World& world) {
#ifdef NIMBET_HAS_GL
  // Only a frame that asked for a capture needs its pixels; the others cost no drawing.
  if (offscreen_ && engine::ScreenCapture::HasPending()) {
    // The first capture finds no renderer yet, so its frame goes to the null renderer and
    // WriteCaptures draws it afterwards.
    offscreen_->Render(world);
    drawn_ = true;
    return;
  }
#endif
  null_renderer_.Render(world);
}
