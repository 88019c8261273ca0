/*
 * Exercises the viewer from authoring JSON to finished picture. The fixture writes a small
 * animation, imports it with RunKfImport and leaves a .kfa in a folder of its own; the tests then
 * call RunKfView in process and compare its exit code, its message and the pixels of the PNG it
 * writes. The key test instead builds the scene itself and steps a world frame by frame with
 * scripted input. Its checks build on each other, since each press changes the state the next one
 * starts from.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "anim/bind/kfa_loader.h"
#include "engine/core/context.h"
#include "engine/core/device.h"
#include "engine/host/application.h"
#include "engine/input/input.h"
#include "engine/input/queued_input.h"
#include "engine/render/texture.h"
#include "tools/kfimport/kf_import.h"
#include "tools/kfview/kfview_app.h"
#include "tools/kfview/kfview_scene.h"

namespace {

// A 32 x 32 red block that moves 64 pixels right over frames 0 to 10.
constexpr const char* kMove = R"({
  "format": "kfanim/1", "name": "move", "fps": 30, "endFrame": 10,
  "images": [ { "path": "red.png" } ],
  "parts": [
    { "name": "root", "type": "Root", "parent": -1 },
    { "name": "block", "type": "Normal", "parent": 0, "image": 0,
      "picArea": [0, 0, 32, 32], "origin": [16, 16], "alphaBlend": "Mix",
      "keys": { "HIDE": [ { "t": 0, "v": false } ],
                "POSX": [ { "t": 0, "v": 0, "curve": { "type": "Linear" } }, { "t": 10, "v": 64 } ] } }
  ]
})";

class KfViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests run in parallel processes, and other builds may run them at the same time: each
    // has a folder of its own.
    dir = ::testing::TempDir() + "/kfview_test_" + std::to_string(::getpid()) + "_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    std::vector<std::uint8_t> red(32 * 32 * 4);
    // Pixels are four bytes, RGBA. The vector starts as zeros, so setting bytes 0 and 3 gives
    // opaque red with no green or blue.
    for (std::size_t i = 0; i < red.size(); i += 4) {
      red[i] = 255;
      red[i + 3] = 255;
    }
    // The file name must match the "path" in kMove. A fatal failure in SetUp makes gtest skip the
    // test body, so no test runs on a half-made asset.
    ASSERT_TRUE(engine::Texture::SavePng(dir + "/red.png", 32, 32, red));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the importer opens it.
    std::ofstream(dir + "/move.kfanim.json") << kMove;
    std::string message;
    ASSERT_EQ(RunKfImport(dir + "/move.kfanim.json", dir + "/move.kfa", &message), 0) << message;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Runs the viewer on the fixture's asset. The arguments are taken by value, so putting the asset
  // path in front leaves the caller's list as it was.
  int View(std::vector<std::string> args, std::string* message) {
    args.insert(args.begin(), dir + "/move.kfa");
    return RunKfView(args, message);
  }
  engine::OwnContext context_;  // the test's own, as a new process has
  std::string dir;
};

// The mean x of the red pixels and their count.
std::pair<double, int> RedColumns(const engine::Texture& t) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      const std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * t.width + x) * 4];
      // The margins let slightly blended edge pixels count as red while the grey background, with
      // equal channels, does not.
      if (p[0] > 200 && p[1] < 50 && p[2] < 50) {
        sum += x;
        ++n;
      }
    }
  // With no red pixel the mean is -1, a column no picture has, which avoids dividing by zero and
  // makes the position check fail clearly.
  return {n ? sum / n : -1, n};
}

TEST_F(KfViewTest, ScreenshotShowsTheFrameTheAssetDescribes) {
  // The camera fits the box of all frames (x -16..80, y -16..16) with a 10% margin into a
  // 100 x 100 screen: 50 / 52.8 pixels per unit, the box's centre x = 32 at pixel 50.
  const double px_per_unit = 50.0 / 52.8;
  for (int frame : {0, 5, 10}) {
    std::string out = dir + "/f" + std::to_string(frame) + ".png";
    std::string message;
    ASSERT_EQ(View({"--screenshot", out, "--frame", std::to_string(frame), "--size", "100x100"},
                   &message),
              0)
        << message;
    auto shot = engine::Texture::LoadPng(out);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 100);
    auto [mean_x, count] = RedColumns(*shot);
    // The block moves 64 / 10 = 6.4 units a frame, and 32 is the box's centre. Frame 0 gives 50 -
    // 30.3 = 19.7, frame 5 gives 50 and frame 10 gives 80.3.
    double want = 50 + (frame * 6.4 - 32) * px_per_unit;
    // RedColumns averages column indices, and column i covers i to i + 1, so the mean lies half a
    // pixel left of the block's true centre.
    EXPECT_NEAR(mean_x, want - 0.5, 1.5) << "frame " << frame;
    // The area scales with the square of the zoom: 1024 * 0.897 is about 918 pixels, give or take
    // 80 for the edges.
    EXPECT_NEAR(count, 32 * 32 * px_per_unit * px_per_unit, 80) << "frame " << frame;
    // Away from the block: the default background.
    const std::uint8_t* corner = &shot->pixels[0];
    EXPECT_EQ(corner[0], 0x40);
    EXPECT_EQ(corner[1], 0x40);
  }
}

// Exit code 2 stands for arguments that are refused, 1 for a run that fails on valid ones. Frame
// 11 is the first one refused, as the asset ends at frame 10.
TEST_F(KfViewTest, BadArgumentsAreRefused) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* mentions;
  } cases[] = {
      {{"--screenshot", "x.png", "--frame", "11"}, 2, "past the last frame 10"},
      {{"--screenshot", "x.png"}, 2, "go together"},
      {{"--frame", "-1", "--screenshot", "x.png"}, 2, "--frame"},
      {{"--size", "0x5"}, 2, "--size"},
      {{"--zoom", "2"}, 2, "unknown option"},
      {{"--background", "red"}, 2, "RRGGBB"},
  };
  for (const Case& c : cases) {
    // A fresh message for each case, so that text left by an earlier one cannot satisfy the
    // search.
    std::string message;
    EXPECT_EQ(View(c.args, &message), c.code);
    EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
  }
  std::string message;
  // The arguments are well formed here and only the asset is absent, hence 1 and not 2. No picture
  // may be left behind either.
  EXPECT_EQ(
      RunKfView({dir + "/missing.kfa", "--screenshot", dir + "/m.png", "--frame", "0"}, &message),
      1);
  EXPECT_FALSE(std::filesystem::exists(dir + "/m.png"));
}

// The walkthrough of the sample: import it beside its picture, then shoot the top of its hop.
TEST_F(KfViewTest, TheSampleImportsAndShows) {
  const std::string samples = NIMBET_SAMPLES_DIR;
  std::filesystem::copy_file(samples + "/blob.png", dir + "/blob.png");
  std::string message;
  ASSERT_EQ(RunKfImport(samples + "/blob.kfanim.json", dir + "/blob.kfa", &message), 0) << message;
  const std::string out = dir + "/blob_hop.png";
  ASSERT_EQ(
      RunKfView({dir + "/blob.kfa", "--screenshot", out, "--frame", "15", "--size", "128x128"},
                &message),
      0)
      << message;
  auto shot = engine::Texture::LoadPng(out);
  ASSERT_TRUE(shot);
  // The creature's green fills a good part of the picture; the corners show the background.
  int green = 0;
  // Green must beat red by more than 40 and also exceed 120, which the background's 0x40 (64)
  // cannot do.
  for (std::size_t i = 0; i < shot->pixels.size(); i += 4)
    if (shot->pixels[i + 1] > shot->pixels[i] + 40 && shot->pixels[i + 1] > 120) ++green;
  // 128 * 128 / 10 is 1638 in whole numbers, so at least 1639 of the 16384 pixels must be green.
  EXPECT_GT(green, 128 * 128 / 10);
  EXPECT_EQ(shot->pixels[0], 0x40);
}

TEST_F(KfViewTest, HelpListsTheFlagsAndKeys) {
  for (const char* flag : {"--help", "-h"}) {
    std::string message;
    EXPECT_EQ(RunKfView({flag}, &message), 0);
    // rfind with position 0 can match only at the very start, so this is a "starts with" test.
    EXPECT_EQ(message.rfind("usage: kfview ASSET.kfa", 0), 0u) << message;
    for (const char* item :
         {"--size WxH", "--background RRGGBB", "--screenshot OUT.png", "--frame F", "--help",
          "Space", "Left, Right", "H, V", "D", "+, -", "Escape"})
      EXPECT_NE(message.find(item), std::string::npos) << item;
  }
}

// Without a display the window mode says so and ends, rather than playing unseen forever.
TEST_F(KfViewTest, AWindowWithoutADisplayEndsWithOneLine) {
  const char* was = std::getenv("SDL_VIDEODRIVER");
  // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = was ? was : "";
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string message;
  // With only the asset path and no --screenshot, the viewer takes its window mode. The checks are
  // EXPECT and not ASSERT, so a failure still reaches the code that restores the variable.
  EXPECT_EQ(View({}, &message), 1);
  EXPECT_EQ(message,
            "kfview: no display to open a window on; render a frame with --screenshot OUT.png "
            "--frame F");
  // A variable that was unset is removed again and not set to an empty string, which is a
  // different state for later readers.
  if (was)
    ::setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else
    ::unsetenv("SDL_VIDEODRIVER");
}

class Hooks : public engine::FrameHooks {
 public:
  void SampleInput() override { engine::Input::Sample(); }
};

TEST_F(KfViewTest, KeysDriveTheSprite) {
  engine::Application::SetPlaying(true);
  auto asset = LoadKfaAsset(dir + "/move.kfa");
  ASSERT_TRUE(asset);
  engine::World world;
  engine::World::SetCurrent(&world);
  Hooks hooks;
  world.SetHooks(&hooks);
  engine::ScriptedInput keys;
  engine::Input::SetBackend(&keys);
  KfViewScene scene = BuildKfViewScene(world, asset, {0, 0, 0, 1}, false);
  KfSprite& s = *scene.sprite;
  // Taps one key and runs a single frame of 1/30 s, so the scene has handled the key by the time
  // the next check reads the sprite.
  auto press = [&](engine::KeyCode k) {
    keys.KeyTap(k);
    world.RunFrame(1.0f / 30);
  };
  world.RunFrame(1.0f / 30);
  EXPECT_TRUE(s.IsPlaying());
  press(engine::KeyCode::Space);
  EXPECT_FALSE(s.IsPlaying());
  // Read after the pause, so the value stays put until an arrow key moves it. It may lie between
  // two whole frames.
  float f = s._animeFrame;
  press(engine::KeyCode::RightArrow);
  EXPECT_FLOAT_EQ(s._animeFrame, std::floor(f) + 1);
  // The first Left undoes the step to the right and the second goes one further. From 2.5, Right
  // gives 3 and the two Lefts end on 1.
  press(engine::KeyCode::LeftArrow);
  press(engine::KeyCode::LeftArrow);
  EXPECT_FLOAT_EQ(s._animeFrame, std::floor(f) - 1);
  press(engine::KeyCode::H);
  EXPECT_TRUE(s.hFlip);
  press(engine::KeyCode::V);
  EXPECT_TRUE(s.vFlip);
  press(engine::KeyCode::D);
  EXPECT_EQ(s.PlayDirection(), KfAnimePlayDirection::Reverse);
  press(engine::KeyCode::Equals);
  EXPECT_FLOAT_EQ(s.Speed, 1.25f);
  // Both minus keys are covered: 1.25 falls by 0.25 twice and ends at 0.75.
  press(engine::KeyCode::Minus);
  press(engine::KeyCode::KeypadMinus);
  EXPECT_FLOAT_EQ(s.Speed, 0.75f);
  EXPECT_EQ(KfViewControls::StatusText(s).rfind("frame ", 0), 0u);
  // Sums up the presses above: reversed, slowed to 0.75, still paused and flipped both ways.
  // Changing an earlier press changes this text.
  EXPECT_NE(KfViewControls::StatusText(s).find("Reverse  x0.75  paused  H  V"), std::string::npos);
  // hooks is declared after world and so is destroyed first; clearing the pointer keeps the world
  // from holding a dead object.
  world.SetHooks(nullptr);
}

}  // namespace
