// The game in a web page: the desktop game on a WebGL 2 canvas, its frames driven by the
// browser's animation frames (the page never blocks), the assets preloaded at /assets and the
// data folder at /data on the browser's IndexedDB, persisted after every store flush.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/flags.h"
#include "app/game_session.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/host/desktop_open.h"
#include "engine/host/native_host.h"
#include "engine/host/window_screen.h"
#include "engine/store/key_value_store.h"
#include "engine/store/store.h"

namespace {

// The page's script (web/shell.html) copies the data folder to IndexedDB; it reports a failure
// on the page itself and in one line on the console.
void PersistDataFolder() {
  // clang-format off
  EM_ASM({
    if (Module.nimbetPersist) Module.nimbetPersist();
  });
  // clang-format on
}

// Hands each change to the file store, commits it there and has the page persist it.
class PersistingStore final : public engine::KeyValueStore {
 public:
  explicit PersistingStore(std::shared_ptr<engine::KeyValueStore> inner)
      : inner_(std::move(inner)) {
    ResetView(inner_->values());
  }
  ~PersistingStore() override {
    if (pending_count() > 0) Flush();
  }

 protected:
  bool Commit(const std::vector<Change>& changes) override {
    if (changes.empty()) return true;
    for (const Change& c : changes) {
      if (!c.value)
        inner_->DeleteKey(c.key);
      else if (const int32_t* i = std::get_if<int32_t>(&*c.value))
        inner_->SetInt(c.key, *i);
      else
        inner_->SetString(c.key, std::get<std::string>(*c.value));
    }
    if (!inner_->Flush()) return false;
    PersistDataFolder();
    return true;
  }

 private:
  std::shared_ptr<engine::KeyValueStore> inner_;
};

// The time each drawn display frame took (one that ran world frames; the others only read
// the input), in milliseconds, for the page's figures: the latest (at most 2000) in
// Module.nimbetFrameMs, and the end of the first in Module.nimbetFirstFrame.
void NoteFrameTime(double ms) {
  // clang-format off
  EM_ASM({
    var times = Module.nimbetFrameMs || (Module.nimbetFrameMs = []);
    if (times.length === 0 && !Module.nimbetFirstFrame) Module.nimbetFirstFrame = performance.now();
    times.push($0);
    if (times.length > 2000) times.shift();
  }, ms);
  // clang-format on
}

GameSession* g_game = nullptr;

}  // namespace

// The game's state for the page's checks (Module.nimbetState()): one JSON object with the
// scripted game's dump line ("dump"), the game's screen in pixels ("screen": [w, h]) and where
// it stands on the canvas's drawable ("viewport": [x, y, w, h], pixels from the top-left).
// The string lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nimbet_state() {
  static std::string state;
  if (!g_game || !g_game->window()) return "null";
  const engine::WindowScreen::Viewport v = g_game->window()->viewport();
  state = "{\"screen\": [" + std::to_string(engine::Device::screenWidth()) + ", " +
          std::to_string(engine::Device::screenHeight()) + "], \"viewport\": [" +
          std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.width) + ", " +
          std::to_string(v.height) + "], \"dump\": " + g_game->Dump() + "}";
  return state.c_str();
}

namespace {

// The game closed itself: the page says so rather than stand still.
void End(GameSession& game) {
  game.Finish();
  PersistDataFolder();
  // clang-format off
  EM_ASM({
    if (Module.nimbetEnded) Module.nimbetEnded();
  });
  // clang-format on
}

void Frame(void* arg) {
  auto* game = static_cast<GameSession*>(arg);
  const double start = emscripten_get_now();
  const std::int64_t frames = game->frames();
  const bool going = game->Step();
  if (game->frames() != frames) NoteFrameTime(emscripten_get_now() - start);
  if (going) return;
  emscripten_cancel_main_loop();
  End(*game);
}

}  // namespace

int main(int argc, char** argv) {
  // The page's own folders come first; the page's URL may add flags after them.
  std::vector<std::string> args = {"--data-dir", "/data", "--assets", "/assets"};
  args.insert(args.end(), argv + 1, argv + argc);
  FlagsResult parsed = ParseFlags(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return 2;
  }
  static GameSession game(parsed.flags);
  // Every flush of the save is persisted to IndexedDB, from the start's first on.
  game.WrapSave([](std::shared_ptr<engine::KeyValueStore> file) {
    return std::make_shared<PersistingStore>(std::move(file));
  });
  if (!game.Start()) return 1;
  g_game = &game;
  // A photo goes to the gallery folder as on the desktop, and to the player: the share sheet
  // or a download.
  if (auto* native = dynamic_cast<engine::RecordingNativeHost*>(&engine::NativeHost::Current())) {
    native->SetOnCall([](const engine::RecordingNativeHost::CallRecord& call) {
      engine::Log::Plain(engine::LoggingNativeHost::Describe(call.method, call.args));
      if (call.method != "doSaveGallery" || call.args.empty()) return;
      CopyToGallery(call.args[0]);
      if (!engine::OpenWithDesktopHandler(call.args[0]))
        engine::Log::Warning("photo: cannot hand " + engine::QuotePath(call.args[0]) +
                             " to the browser");
    });
  }
  // What the start wrote is committed and persisted.
  engine::Store::Current()->Flush();
  PersistDataFolder();
  // The first frame is drawn at once, rather than at the browser's second animation frame
  // (the frame clock starts counting at its first): the field shows as soon as it is built.
  const double start = emscripten_get_now();
  if (!game.RunFrames(1)) {
    End(game);
    return 0;
  }
  NoteFrameTime(emscripten_get_now() - start);
  // The game steps in fixed frames however fast the browser calls: at its display's rate.
  emscripten_set_main_loop_arg(Frame, &game, 0, 0);
  return 0;
}
