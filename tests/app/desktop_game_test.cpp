#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game_session.h"
#include "app/main_scene.h"
#include "app/script_runner.h"
#include "engine/core/device.h"
#include "engine/host/screen_capture.h"
#include "engine/host/window_screen.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_camera.h"
#include "game/nimbet.h"
#include "game/nimbet_manager.h"

namespace {

AppFlags SessionFlags(const std::string& name) {
  AppFlags f;
  f.data_dir = ::testing::TempDir() + "/desktop_game_" + name;
  std::filesystem::remove_all(f.data_dir);
  f.clock_ticks = engine::Time::TicksFromCivil(2026, 12, 22, 9, 0, 0);
  f.seed = 3;
  f.lang = "en";
  f.asset_root = NIMBET_SCENARIO_ASSETS;
  return f;
}

// The player's hand on the window: SDL events as the window system delivers them, at
// window pixels from the top-left.
void Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

void Key(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

// Where the window shows a point of the game's screen (pixels, origin bottom-left).
SDL_Point WindowPoint(GameSession& game, engine::Vector2 screen) {
  auto v = game.window()->viewport();
  float sx = static_cast<float>(v.width) / engine::Device::screenWidth();
  float sy = static_cast<float>(v.height) / engine::Device::screenHeight();
  return {v.x + static_cast<int>(std::lround(screen.x * sx)),
          v.y + v.height - 1 - static_cast<int>(std::lround(screen.y * sy))};
}

SDL_Point FoodPoint(GameSession& game, int slot) {
  Nimbet* food = main_scene::FindPool()->foods[slot].get();
  auto* box = food->cldr.get()->GetComponent<engine::BoxCollider>();
  engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(box->worldBox().center);
  return WindowPoint(game, {p.x, p.y});
}

SDL_Point ButtonPoint(GameSession& game, engine::World& world, const std::string& name) {
  for (engine::UIButton* b : world.FindComponents<engine::UIButton>()) {
    engine::Vector2 s;
    if (b->usable() && b->gameObject().name() == name && engine::UICamera::ScreenPointOf(*b, &s))
      return WindowPoint(game, s);
  }
  ADD_FAILURE() << "no button " << name;
  return {0, 0};
}

nlohmann::json WithoutLog(const std::string& line) {
  nlohmann::json j = nlohmann::json::parse(line);
  j.erase("log");  // the window's own lines (sound, GL) differ
  return j;
}

}  // namespace

TEST(DesktopRecording, ASessionPlayedInTheWindowReplaysHeadlessToTheSameDumps) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  AppFlags live = SessionFlags("live");
  live.mute = true;
  live.frames = 0;  // links are recorded, not launched
  live.record = ::testing::TempDir() + "/desktop_game_session.script";
  std::vector<std::string> dumps;
  {
    GameSession game(live);
    if (!game.Start()) GTEST_SKIP() << "no GL window here";
    game.RunFrames(61 * 60);
    dumps.push_back(game.Dump());
    // A tap knocks food 0 down; a hold of three frames where it lies absorbs it.
    SDL_Point p = FoodPoint(game, 0);
    Mouse(SDL_MOUSEBUTTONDOWN, p.x, p.y);
    game.RunFrames(1);
    Mouse(SDL_MOUSEBUTTONUP, p.x, p.y);
    game.RunFrames(90);
    dumps.push_back(game.Dump());
    p = FoodPoint(game, 0);
    Mouse(SDL_MOUSEBUTTONDOWN, p.x, p.y);
    game.RunFrames(3);
    Mouse(SDL_MOUSEBUTTONUP, p.x, p.y);
    game.RunFrames(60);
    // The real clock jumps an hour (the machine slept).
    game.MoveClock(3600);
    game.RunFrames(30);
    dumps.push_back(game.Dump());
    // A click on the book's icon that goes down and up between two frames (held for one);
    // then a release and a new press delivered together.
    SDL_Point book = ButtonPoint(game, engine::World::Current(), "icon_nimbet");
    Mouse(SDL_MOUSEBUTTONDOWN, book.x, book.y);
    Mouse(SDL_MOUSEBUTTONUP, book.x, book.y);
    game.RunFrames(30);
    dumps.push_back(game.Dump());
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    game.RunFrames(2);
    Mouse(SDL_MOUSEBUTTONUP, 10, 10);
    Mouse(SDL_MOUSEBUTTONDOWN, 20, 20);
    game.RunFrames(2);
    Mouse(SDL_MOUSEBUTTONUP, 20, 20);
    game.RunFrames(2);
    // The back key quits.
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    Key(SDL_KEYUP, SDLK_ESCAPE);
    EXPECT_FALSE(game.RunFrames(5));
    dumps.push_back(game.Dump());
    game.Finish();
  }
  std::ifstream in(live.record);
  std::stringstream recorded;
  recorded << in.rdbuf();
  const std::string script = recorded.str();
  for (const char* command : {"\ntap ", "\nhold ", "\nclock +3600\n", "\nkey back\n"})
    EXPECT_NE(script.find(command), std::string::npos) << command << " in\n" << script;

  AppFlags replay = SessionFlags("replay");
  replay.headless = true;
  std::ostringstream out, err;
  ASSERT_EQ(ScriptRunner(replay, out, err).RunFile(live.record), 0) << err.str();
  std::istringstream lines(out.str());
  std::vector<std::string> replayed;
  for (std::string line; std::getline(lines, line);) replayed.push_back(line);
  ASSERT_EQ(replayed.size(), dumps.size()) << script;
  for (size_t i = 0; i < dumps.size(); ++i)
    EXPECT_EQ(WithoutLog(replayed[i]), WithoutLog(dumps[i])) << "dump " << i << " of\n" << script;
  // The session did what it meant to: an absorption, the clock's jump, the book.
  nlohmann::json absorbed = nlohmann::json::parse(dumps[2]);
  EXPECT_EQ(absorbed["data"]["total_nimbet_count"], 1);
  EXPECT_GE(absorbed["ticks"].get<std::int64_t>() - *live.clock_ticks,
            (3600 + 61) * engine::Time::kTicksPerSecond);
  EXPECT_EQ(nlohmann::json::parse(dumps[3])["shell"]["screen"], "book");
}

TEST(DesktopScreen, AWindowShowsWhatTheHeadlessGameShowsAtTheSameSize) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // A 4:3 screen, the widest the game supports: the window renders the game's own screen at
  // that size, with no bars, and the field's picture covers all of it, as headless.
  AppFlags live = SessionFlags("window_4_3");
  live.screen_width = 768;
  live.screen_height = 1024;
  live.mute = true;
  live.frames = 0;
  std::string window_dump;
  {
    GameSession game(live);
    if (!game.Start()) GTEST_SKIP() << "no GL window here";
    EXPECT_EQ(game.window()->viewport().width, 768);
    EXPECT_EQ(game.window()->viewport().height, 1024);
    game.RunFrames(59);
    ASSERT_TRUE(engine::ScreenCapture::CaptureScreenshot("window.png"));
    game.RunFrames(1);
    window_dump = game.Dump();
    game.Finish();
  }
  AppFlags headless = SessionFlags("headless_4_3");
  headless.headless = true;
  headless.screen_width = 768;
  headless.screen_height = 1024;
  const std::string script = ::testing::TempDir() + "/desktop_screen.script";
  const std::string headless_png = ::testing::TempDir() + "/desktop_screen_headless.png";
  std::ofstream(script) << "frames 60\ndump\nscreenshot " << headless_png << "\n";
  std::ostringstream out, err;
  ASSERT_EQ(ScriptRunner(headless, out, err).RunFile(script), 0) << err.str();
  std::string headless_dump = out.str().substr(0, out.str().find('\n'));
  EXPECT_EQ(WithoutLog(headless_dump), WithoutLog(window_dump));
  auto shown = engine::Texture::LoadPng(live.data_dir + "/window.png");
  auto drawn = engine::Texture::LoadPng(headless_png);
  ASSERT_TRUE(shown && drawn);
  ASSERT_EQ(shown->width, 768);
  ASSERT_EQ(shown->height, 1024);
  ASSERT_EQ(drawn->width, 768);
  ASSERT_EQ(drawn->height, 1024);
  int differing = 0;
  for (size_t i = 0; i < shown->pixels.size(); ++i)
    if (std::abs(shown->pixels[i] - drawn->pixels[i]) > 2) ++differing;
  EXPECT_EQ(differing, 0);
}
