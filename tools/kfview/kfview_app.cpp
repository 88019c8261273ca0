/*
 * Turns the command line into either one frame of an asset written as a PNG or a window that plays
 * the asset. Parse fills an Options that both paths read, and RunKfView sets the engine's screen
 * size and playing state before it picks one. Each path creates its renderer, then loads the
 * asset, then builds the scene, and gives back an exit code, with *message set on failure.
 */
#include "tools/kfview/kfview_app.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "anim/bind/kfa_loader.h"
#include "engine/audio/mixer_audio.h"
#include "engine/core/device.h"
#include "engine/core/time.h"
#include "engine/host/application.h"
#include "engine/host/offscreen_renderer.h"
#include "engine/host/window_screen.h"
#include "engine/loop/frame_driver.h"
#include "engine/render/render_backend.h"
#include "tools/kfview/kfview_scene.h"

namespace {

// The default size and colour named here repeat the initial values in Options, so change them
// together.
const char kHelp[] =
    "usage: kfview ASSET.kfa [--size WxH] [--background RRGGBB]\n"
    "         plays the asset in a window\n"
    "       kfview ASSET.kfa --screenshot OUT.png --frame F [--size WxH] [--background RRGGBB]\n"
    "         renders frame F offscreen into OUT.png and exits (no display needed)\n"
    "Options:\n"
    "  --size WxH          window or picture size in pixels (default 540x960)\n"
    "  --background RRGGBB background colour (default 404040)\n"
    "  --screenshot OUT.png, --frame F\n"
    "                      render frame F into OUT.png instead of opening a window\n"
    "  -h, --help          print this help and exit\n"
    "Keys in the window:\n"
    "  Space          pause or resume\n"
    "  Left, Right    step one frame back or forward (pauses)\n"
    "  H, V           mirror horizontally, vertically\n"
    "  D              next play direction\n"
    "  +, -           speed up or slow down by 0.25\n"
    "  Escape         quit\n"
    "Exit codes: 0 done, 1 the asset cannot be loaded or shown, 2 bad arguments.\n";

// A window needs a display: the offscreen and dummy video drivers have none, nor has an X11
// or Wayland session without its display variable.
bool HasDisplay() {
  // Unset and empty are treated alike: both reach the last line, where either display variable is
  // enough.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const std::string_view d = driver ? driver : "";
  if (d == "offscreen" || d == "dummy" || d == "evdev") return false;
  if (d == "x11") return std::getenv("DISPLAY") != nullptr;
  if (d == "wayland") return std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (!d.empty()) return true;  // another driver: let it try
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

struct Options {
  bool help = false;
  std::string asset;
  std::string screenshot;
  // Optional, so that frame 0 differs from no --frame at all.
  std::optional<int> frame;
  int width = 540;
  int height = 960;
  // 0.25 of 255 rounds to 64, which is the 404040 of the help text.
  engine::Color background{0.25f, 0.25f, 0.25f, 1};
};

// True only when all of s is one number: from_chars stops at the first character it cannot use, so
// "12x" leaves p short of the end, and empty text is an error.
template <class T>
bool ParseNumber(std::string_view s, T* out, int base = 10) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out, base);
  return ec == std::errc() && p == s.data() + s.size();
}

// Empty when the arguments are good.
std::string Parse(const std::vector<std::string>& args, Options* o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Returns at once, so later arguments go unchecked and no asset is needed.
    if (a == "--help" || a == "-h") {
      o->help = true;
      return "";
    }
    if (a.rfind("--", 0) != 0) {
      if (!o->asset.empty()) return "one asset only: " + a;
      o->asset = a;
      continue;
    }
    if (i + 1 >= args.size()) return a + " needs a value";
    // Takes the next argument whatever it looks like, even one that begins with --, and moves i
    // past it.
    const std::string& v = args[++i];
    if (a == "--screenshot") {
      o->screenshot = v;
    } else if (a == "--frame") {
      int f = 0;
      if (!ParseNumber(v, &f) || f < 0) return "--frame needs a frame number, not " + v;
      o->frame = f;
    } else if (a == "--size") {
      // Splits at the first x: "1280x720" gives 1280 and 720. A second x stays in the height text
      // and makes ParseNumber fail.
      std::size_t x = v.find('x');
      if (x == std::string::npos || !ParseNumber(std::string_view(v).substr(0, x), &o->width) ||
          !ParseNumber(std::string_view(v).substr(x + 1), &o->height) || o->width <= 0 ||
          o->height <= 0 || o->width > 8192 || o->height > 8192)
        return "--size needs WIDTHxHEIGHT, not " + v;
    } else if (a == "--background") {
      unsigned rgb = 0;
      // The length check refuses short forms such as "FFF". "FF8000" parses to 0xFF8000, whose
      // bytes 255, 128 and 0 become about 1, 0.502 and 0.
      if (v.size() != 6 || !ParseNumber(v, &rgb, 16)) return "--background needs RRGGBB, not " + v;
      o->background = {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f,
                       (rgb & 255) / 255.0f, 1};
    } else {
      return "unknown option " + a;
    }
  }
  if (o->asset.empty()) return "usage: kfview ASSET.kfa [--screenshot OUT.png --frame F]";
  // True when exactly one of the two was given; with both or neither the two sides are equal.
  if (o->screenshot.empty() != !o->frame.has_value()) return "--screenshot and --frame go together";
  return "";
}

// Needs o.frame to be set, which Parse ensures whenever --screenshot is given.
int Screenshot(const Options& o, std::string* message) {
  auto renderer = engine::OffscreenRenderer::Create();
  if (!renderer) {
    *message = "kfview: no OpenGL context for the offscreen renderer";
    return 1;
  }
  auto asset = LoadKfaAsset(o.asset);
  if (!asset) {
    *message = "kfview: cannot load " + o.asset;
    return 1;
  }
  // The end frame itself can be shown: with EndFrame 10, frame 10 passes and 11 is refused as a
  // bad argument, hence code 2. Parse has already refused negative frames.
  if (*o.frame > asset->EndFrame) {
    *message = "kfview: --frame " + std::to_string(*o.frame) + " is past the last frame " +
               std::to_string(asset->EndFrame);
    return 2;
  }
  engine::World world;
  engine::World::SetCurrent(&world);
  KfViewScene scene = BuildKfViewScene(world, asset, o.background, false);
  scene.sprite->Pause();
  // Set before UpdateVertex and RunFrame, so that both work from the requested frame.
  scene.sprite->_animeFrame = static_cast<float>(*o.frame);
  scene.sprite->UpdateVertex();
  engine::RenderFrameHooks hooks(nullptr);
  world.SetHooks(&hooks);
  world.RunFrame(0);  // the sprite shows the frame; it does not move while paused
  std::string error;
  bool ok = renderer->RenderToPng(world, o.screenshot, &error);
  // Runs whether or not the picture was written. The hooks are destroyed before the world, being
  // declared after it, so the world must drop them first; the current world is cleared because it
  // ends with this function.
  world.SetHooks(nullptr);
  engine::World::SetCurrent(nullptr);
  if (!ok) {
    *message = "kfview: cannot write " + o.screenshot + ": " + error;
    return 1;
  }
  return 0;
}

int Window(const Options& o, std::string* message) {
  if (!HasDisplay()) {
    *message =
        "kfview: no display to open a window on; render a frame with --screenshot OUT.png "
        "--frame F";
    return 1;
  }
  engine::WindowScreen::Options so;
  so.window.title = "kfview " + o.asset;
  so.window.width = o.width;
  so.window.height = o.height;
  // The renderer registers the shaders before the asset's materials look them up.
  std::unique_ptr<engine::WindowScreen> screen = engine::WindowScreen::Open(so);
  if (!screen) {
    *message = "kfview: cannot open a window with an OpenGL 3.3 context";
    return 1;
  }
  auto asset = LoadKfaAsset(o.asset);
  if (!asset) {
    *message = "kfview: cannot load " + o.asset;
    return 1;
  }
  constexpr double kFrame = 1.0 / 60;
  engine::FrameDriver driver({kFrame, engine::Time::SystemLocalTicks(), false});
  // Taken before Start, because moving screen into the argument leaves the local pointer null. The
  // object itself stays where it is, so this pointer remains good while the new owner keeps it.
  engine::InputBackend* input = &screen->input();
  driver.Start({std::make_unique<engine::RealFrameClock>(kFrame), std::move(screen), input,
                engine::MixerAudio::Open(), nullptr});
  BuildKfViewScene(driver.world(), asset, o.background, true);
  // The body is empty because Step does the work of a frame itself; the loop ends when it returns
  // false.
  while (driver.Step()) {
  }
  return 0;
}

}  // namespace

int RunKfView(const std::vector<std::string>& args, std::string* message) {
  Options o;
  std::string error = Parse(args, &o);
  if (!error.empty()) {
    *message = "kfview: " + error + (o.help ? "" : " (kfview --help for more)");
    return 2;
  }
  // Help is a success: the text goes out through *message with code 0, before any engine state is
  // set.
  if (o.help) {
    *message = kHelp;
    return 0;
  }
  engine::Device::SetScreenSize(o.width, o.height);
  engine::Application::SetPlaying(true);
  return o.screenshot.empty() ? Window(o, message) : Screenshot(o, message);
}
