/*
 * Runs whole GameSessions without a window and checks what surrounds the game: clock, input,
 * screen captures, gallery copies and a failed start. A test makes flags with TestFlags, starts
 * the session, acts through its world, input or the native host, and then reads files, logs or a
 * small component placed in the world. Time passes only through RunFrames and MoveClock. Tests
 * that started a game clear the current store before the session is destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "anim/model/kf_animation.h"
#include "app/game_session.h"
#include "app/script_runner.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/host/files.h"
#include "engine/host/native_host.h"
#include "engine/host/screen_capture.h"
#include "engine/input/input.h"
#include "engine/resources/resources.h"
#include "engine/store/store.h"

namespace {

// Every call empties the folder of that name, so no save from an earlier run is loaded, and the
// fixed clock and seed make runs repeatable. Tests need different names to keep their folders
// apart.
AppFlags TestFlags(const std::string& name) {
  AppFlags f;
  f.headless = true;
  f.data_dir = ::testing::TempDir() + "/headless_game_" + name;
  std::filesystem::remove_all(f.data_dir);
  f.clock_ticks = engine::Time::TicksFromCivil(2026, 12, 22, 9, 0, 0);
  f.seed = 5;
  return f;
}

// Asks again each frame until a request is accepted, then never again.
struct Capturer : engine::Component {
  bool asked = false;
  void Update() override {
    if (!asked) asked = engine::ScreenCapture::CaptureScreenshot("capture.png");
  }
};

// Adds up the frames that see a press begin, and keeps the time read in the latest Update.
struct Watcher : engine::Component {
  int downs = 0;
  std::int64_t ticks = 0;
  void Update() override {
    downs += engine::Input::GetMouseButtonDown(0);
    ticks = engine::Time::NowTicks();
  }
};

}  // namespace

TEST(HeadlessGame, WallClockMovesExactlyWithTheFramesAndWhenTold) {
  AppFlags f = TestFlags("clock");
  f.dt = 0.02;
  GameSession game(f);
  ASSERT_TRUE(game.Start());
  auto* w = game.world().CreateObject("w")->AddComponent<Watcher>();
  game.RunFrames(150);
  // 150 frames of 0.02 s are exactly 3 s; the comparison is in whole ticks, so any drift from
  // adding up fractions would show.
  EXPECT_EQ(game.ticks() - *f.clock_ticks, 3 * engine::Time::kTicksPerSecond);
  EXPECT_EQ(w->ticks, game.ticks()) << "components read the game's clock";
  game.MoveClock(-60);
  // 3 s run minus 60 s moved leaves -57 s against the starting clock.
  EXPECT_EQ(game.ticks() - *f.clock_ticks, -57 * engine::Time::kTicksPerSecond);
  EXPECT_EQ(engine::Device::persistentDataPath(), f.data_dir);
  EXPECT_TRUE(engine::Files::Exists(f.data_dir + "/prefs.sqlite"));
  engine::Store::SetCurrent(nullptr);
}

TEST(HeadlessGame, ScriptedPointerReachesTheFrame) {
  GameSession game(TestFlags("input"));
  ASSERT_TRUE(game.Start());
  auto* w = game.world().CreateObject("w")->AddComponent<Watcher>();
  game.input().PointerDown({100, 200});
  game.RunFrames(1);
  game.input().PointerUp();
  game.RunFrames(2);
  // The press is held for the first frame and released before the next two, so only one frame may
  // report it as new.
  EXPECT_EQ(w->downs, 1);
  engine::Store::SetCurrent(nullptr);
}

TEST(HeadlessGame, CaptureRequestedDuringAFrameIsWrittenAfterIt) {
  AppFlags f = TestFlags("capture");
  GameSession game(f);
  ASSERT_TRUE(game.Start());
  game.world().CreateObject("c")->AddComponent<Capturer>();
  // The request is made inside this frame's Update, and the file has to be complete once RunFrames
  // returns.
  game.RunFrames(1);
  EXPECT_GT(engine::Files::Length(f.data_dir + "/capture.png"), 0)
      << "headless runs draw the capture through the offscreen GL path";
  EXPECT_FALSE(engine::ScreenCapture::HasPending());
  engine::Store::SetCurrent(nullptr);
}

TEST(HeadlessGame, GalleryTakesACopyOfThePictureAsItIsWhenAsked) {
  AppFlags f = TestFlags("gallery");
  GameSession game(f);
  ASSERT_TRUE(game.Start());
  const std::string pic = f.data_dir + "/123.png";
  // The temporary stream closes at the end of the statement, so the five bytes are on disk before
  // the host copies them.
  std::ofstream(pic, std::ios::binary) << "first";
  engine::NativeHost::Current().Call("doSaveGallery", {pic});
  std::ofstream(pic, std::ios::binary) << "second, longer";
  engine::NativeHost::Current().Call("doSaveGallery", {f.data_dir + "/absent.png"});
  EXPECT_EQ(engine::Files::Length(f.data_dir + "/gallery/123.png"), 5) << "as it was then";
  EXPECT_FALSE(engine::Files::Exists(f.data_dir + "/gallery/absent.png"));
  ASSERT_EQ(game.native().calls().size(), 2u) << "every call recorded, answered or not";
  EXPECT_EQ(game.native().calls()[1].args, (engine::NativeArgs{f.data_dir + "/absent.png"}));
  engine::Store::SetCurrent(nullptr);
}

// A taken name makes the copy move on to 123_1.png, whatever holds that name; a gallery that is
// itself a link gets no copy, only a warning.
TEST(HeadlessGame, GalleryWritesNothingOverOrThroughWhatIsThere) {
  namespace fs = std::filesystem;
  // What the gallery holds beforehand: a picture of the same name, a link of that name
  // pointing outside, or the gallery itself as a link to a folder outside.
  struct Case {
    const char* what;
    bool gallery_is_link;
    bool name_is_link;
    const char* copy;  // where the copy lands, "" for nowhere
  };
  const Case cases[] = {
      {"a picture of that name", false, false, "gallery/123_1.png"},
      {"a link of that name", false, true, "gallery/123_1.png"},
      {"a gallery that is a link", true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same name in every round: TestFlags wipes the folder, so each case starts without the
    // previous one's links and pictures.
    AppFlags f = TestFlags("gallery_in_the_way");
    GameSession game(f);
    ASSERT_TRUE(game.Start());
    const fs::path data(f.data_dir), outside = data / "outside";
    fs::create_directories(outside);
    if (c.gallery_is_link) {
      fs::create_directory_symlink(outside, data / "gallery");
    } else {
      fs::create_directories(data / "gallery");
      // The link's target does not exist. A check that follows links would call the name free, and
      // the write would then create the file in outside.
      if (c.name_is_link)
        fs::create_symlink(outside / "123.png", data / "gallery" / "123.png");
      else
        std::ofstream(data / "gallery" / "123.png", std::ios::binary) << "older";
    }
    std::ofstream(data / "123.png", std::ios::binary) << "new picture";
    engine::LogCapture log;
    engine::NativeHost::Current().Call("doSaveGallery", {(data / "123.png").string()});
    EXPECT_TRUE(fs::is_empty(outside)) << "nothing written outside the data folder";
    if (*c.copy) {
      // 11 is the length of "new picture"; the 5 below is that of "older", so the sizes tell the
      // two apart.
      EXPECT_EQ(engine::Files::Length((data / c.copy).string()), 11);
      if (c.name_is_link) {
        EXPECT_TRUE(fs::is_symlink(data / "gallery" / "123.png")) << "left as it was";
      } else {
        EXPECT_EQ(engine::Files::Length((data / "gallery/123.png").string()), 5) << "kept";
      }
    } else {
      EXPECT_EQ(log.Count("not a real folder", engine::LogLevel::Warning), 1);
    }
    engine::Store::SetCurrent(nullptr);
  }
}

// A scene that could not be built (here an animation's loader runs out of memory in a
// creature's Awake) is a game that did not start, not one that runs on broken and succeeds.
TEST(HeadlessGame, AStartWhoseSceneFailedToBuildFails) {
  AppFlags f = TestFlags("unbuilt");
  f.asset_root = NIMBET_SCENARIO_ASSETS;
  // Declared before the session, so it also catches what is logged while the session is
  // constructed.
  engine::LogCapture log;
  GameSession game(f);
  // In the session's own context (nothing loaded yet), tried before the loader the host
  // registers.
  engine::Resources::RegisterLoader<KfAnimation>(
      "kfa", [](const std::string&) -> std::shared_ptr<KfAnimation> { throw std::bad_alloc(); });
  // The exception does not leave Start: it is logged and turned into false.
  EXPECT_FALSE(game.Start());
  EXPECT_TRUE(log.Contains("threw: std::bad_alloc"));
  EXPECT_EQ(log.Count("nimbet: the game did not start", engine::LogLevel::Error), 1);
}
