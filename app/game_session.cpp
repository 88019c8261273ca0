#include "app/game_session.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "anim/bind/kf_shader_manager.h"
#include "anim/bind/kfa_loader.h"
#include "app/dump.h"
#include "app/flush_journal.h"
#include "app/headless_screen.h"
#include "app/input_recorder.h"
#include "app/main_scene.h"
#include "engine/audio/audio_clip_loader.h"
#include "engine/core/callback_guard.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/random.h"
#include "engine/core/regular_file.h"
#include "engine/core/write_folder.h"
#include "engine/host/application.h"
#include "engine/host/files.h"
#include "engine/render/shader.h"
#include "engine/resources/resources.h"
#include "engine/store/store.h"
#include "engine/ui/ui_atlas_loader.h"
#ifdef NIMBET_HAS_GL
#include <SDL2/SDL_video.h>

#include "engine/audio/mixer_audio.h"
#include "engine/host/window_screen.h"
#endif

namespace {

// Sets the device queries, the data folder, randomness and the resources root from the flags;
// the save it opens there, absent (logged) when the data folder cannot be made.
std::shared_ptr<engine::KeyValueStore> ConfigureProcess(const AppFlags& flags) {
  std::string data_dir = flags.data_dir.empty() ? DefaultDataDir() : flags.data_dir;
  if (!engine::Files::MakeDirectories(data_dir)) {
    engine::Log::Error("nimbet: cannot make the data folder " + engine::QuotePath(data_dir));
    return nullptr;
  }
  engine::Device::SetPersistentDataPath(data_dir);
  engine::Device::SetLanguage(flags.lang.empty() ? DefaultLanguage() : flags.lang);
  engine::Device::SetScreenSize(flags.screen_width, flags.screen_height);
  engine::Random::InitState(flags.seed);
  engine::Resources::SetRoot(flags.asset_root.empty() ? DefaultAssetRoot() : flags.asset_root);
  RegisterKfaLoader();
  engine::RegisterAudioClipLoaders();
  engine::RegisterUiAtlasLoader();
  std::shared_ptr<engine::KeyValueStore> store =
      engine::Store::OpenFile(data_dir + "/prefs.sqlite");
  if (!flags.flush_journal.empty()) {
    store = JournalFlushes(std::move(store), flags.flush_journal, flags.kill_after_flush);
    if (!store) return nullptr;
  }
  main_scene::Register();
  return store;
}

}  // namespace

std::string DefaultAssetRoot() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "assets";
  return (exe.parent_path().parent_path() / "assets").string();
}

// The device gallery takes a copy of the picture as it is when the host is asked. A picture
// of a name the gallery already holds is kept beside it under a free name.
void CopyToGallery(const std::string& path) {
  if (!engine::Files::Exists(path)) return;
  std::string error;
  // A picture is far smaller than this; what is larger is no picture.
  constexpr std::size_t kMaxPictureBytes = std::size_t{256} << 20;
  const std::optional<std::string> bytes = engine::ReadRegularFile(path, kMaxPictureBytes, &error);
  if (!bytes) {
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
  const std::string name = gallery.FreeName(std::filesystem::path(path).filename().string());
  if (!gallery.Create(name, *bytes, &error))
    engine::Log::Warning("native: cannot copy " + engine::QuotePath(path) +
                         " to the gallery: " + error);
}

// The window's back key is the phone's: it closes the game (whose own check of it only runs
// on the phone). A page has no back key: a key there never leaves a dead page.
#ifdef __EMSCRIPTEN__
constexpr bool kWindowBackKeyQuits = false;
#else
constexpr bool kWindowBackKeyQuits = true;
#endif

bool BuildMainScene(engine::World& world) {
  if (!engine::World::HasScene("main")) return true;
  const std::uint64_t thrown = engine::ReportedExceptionCount();
  world.LoadScene("main");
  if (engine::ReportedExceptionCount() == thrown) return true;
  engine::Log::Error("nimbet: the game did not start: building its scene failed (see above)");
  return false;
}

GameSession::GameSession(const AppFlags& flags)
    : flags_(flags),
      driver_({flags.dt, flags.clock_ticks ? *flags.clock_ticks : engine::Time::SystemLocalTicks(),
               kWindowBackKeyQuits && !flags.headless}) {}

GameSession::~GameSession() {
  // The teardown runs in the session's context, which then ends with it.
  engine::Context::SetCurrent(&context());
  Finish();
}

bool GameSession::Start() {
  engine::Context::Scope use(context());
  std::shared_ptr<engine::KeyValueStore> save = ConfigureProcess(flags_);
  if (!save) return false;
  const bool logged = !flags_.headless;
  // The host activity records every call and answers none; a picture handed to the gallery
  // is kept in the data folder's gallery. A window's player sees each call in the log.
  native_->SetOnCall([logged](const engine::RecordingNativeHost::CallRecord& call) {
    if (logged) engine::Log::Plain(engine::LoggingNativeHost::Describe(call.method, call.args));
    if (call.method == "doSaveGallery" && !call.args.empty()) CopyToGallery(call.args[0]);
  });
  engine::NativeHost::SetCurrent(native_);
  engine::FrameDriver::Backends backends;
  backends.save = wrap_save_ ? wrap_save_(std::move(save)) : std::move(save);
  if (flags_.headless) {
    // No GL here: the shaders are names the animation runtime finds, without programs.
    for (const std::string& name : KfShaderManager::AllShaderNames())
      if (!engine::Shader::Find(name))
        engine::Shader::Register(std::make_shared<engine::Shader>(name));
    auto screen = std::make_unique<HeadlessScreen>();
    headless_ = screen.get();
    backends.screen = std::move(screen);
    backends.input = &scripted_;
  } else if (!OpenWindow(backends)) {
    return false;
  }
  driver_.Start(std::move(backends));
  driver_.SetClockRecorder(recorder_.get());
  started_ = true;
  return BuildMainScene(world());
}

#ifdef NIMBET_HAS_GL

bool GameSession::OpenWindow(engine::FrameDriver::Backends& backends) {
  // A player's window opens links with the desktop's handler; a run of a fixed number of
  // frames (a test) only records them. A share stays in the outbox: nothing opens over the game.
  const bool interactive = flags_.frames < 0;
  engine::Application::SetLaunchLinks(interactive);
  engine::WindowScreen::Options options;
  options.window.width = flags_.screen_width;
  options.window.height = flags_.screen_height;
#ifdef __EMSCRIPTEN__
  // A page's game has the canvas's own pixels, in the canvas's shape where the game lays out
  // for it, else the nearest such shape with bars: the shapes (height over width) from the
  // widest to the tallest portrait screen.
  constexpr double kWidestShape = 4.0 / 3.0;
  constexpr double kTallestShape = 19.5 / 9.0;
  options.keep_shape = true;
  options.min_shape = kWidestShape;
  options.max_shape = kTallestShape;
#else
  options.screen_width = flags_.screen_width;
  options.screen_height = flags_.screen_height;
#endif
  std::unique_ptr<engine::WindowScreen> screen = engine::WindowScreen::Open(options);
  if (!screen) {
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
  if (!flags_.mute) backends.audio = engine::MixerAudio::Open();
  backends.input = &screen->input();
  if (!flags_.record.empty()) {
    record_file_.open(flags_.record, std::ios::binary | std::ios::trunc);
    if (!record_file_) {
      std::fprintf(stderr, "nimbet: cannot write the recording %s\n", flags_.record.c_str());
      return false;
    }
    recorder_ = std::make_unique<InputRecorder>(screen->input(), record_file_, flags_.screen_width,
                                                flags_.screen_height);
    recorder_->WriteHeader(flags_.seed, driver_.ticks(), flags_.dt, engine::Device::language(),
                           engine::Device::persistentDataPath());
    backends.input = recorder_.get();
  }
  if (interactive) {
#ifdef __EMSCRIPTEN__
    // A page's frames come from the browser, which never waits.
    engine::RealFrameClock::Sources sources;
    sources.wait = nullptr;
    backends.clock = std::make_unique<engine::RealFrameClock>(flags_.dt, std::move(sources));
#else
    backends.clock = std::make_unique<engine::RealFrameClock>(flags_.dt);
#endif
  }
  window_ = screen.get();
  backends.screen = std::move(screen);
  return true;
}

#else

bool GameSession::OpenWindow(engine::FrameDriver::Backends&) {
  std::fprintf(stderr, "nimbet: built without a window; run with --headless\n");
  return false;
}

#endif

std::string GameSession::Dump(const std::vector<std::string>& log_lines) {
  engine::Context::Scope use(context());
  if (recorder_) recorder_->WriteCommand("dump");
  return DumpState(frames(), ticks(), *native_, log_lines);
}

bool GameSession::Screenshot(const std::string& file, std::string* error) {
  if (!headless_) {
    *error = "only the headless game writes screenshots; a window writes screen captures";
    return false;
  }
  engine::Context::Scope use(context());
  return headless_->Screenshot(world(), file, error);
}

void GameSession::Finish() {
  if (!started_) return;
  engine::Context::Scope use(context());
  started_ = false;
  if (recorder_) recorder_->Finish();
  driver_.Finish();
  headless_ = nullptr;
  window_ = nullptr;
  recorder_.reset();
  engine::NativeHost::SetCurrent(nullptr);
  record_file_.close();
}
