#include "engine/loop/frame_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/host/application.h"
#include "engine/host/screen_capture.h"
#include "engine/input/input.h"
#include "engine/input/queued_input.h"
#include "engine/store/memory_store.h"
#include "engine/store/store.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60;

// The wall clock's distance from its start after n frames.
std::int64_t FrameTicks(int n) {
  return std::llround(n * kFrame * Time::kTicksPerSecond);
}

// A screen that draws nothing and counts what the driver asks of it.
struct CountingScreen : Screen {
  bool open = true;
  int polls = 0, renders = 0, presents = 0;
  std::vector<int> captures_after_render;  // renders so far at each capture
  bool Poll() override {
    ++polls;
    return open;
  }
  void Render(World&) override { ++renders; }
  void WriteCaptures(World&) override {
    captures_after_render.push_back(renders);
    ScreenCapture::DropPending("nothing drawn");
  }
  void Present() override { ++presents; }
};

struct Capturer : Component {
  int at = 0;  // the frame that asks
  void Update() override {
    if (Time::frameCount() == at) ScreenCapture::CaptureScreenshot("frame.png");
  }
};

struct Saver : Component {
  void OnDestroy() override { Store::Current()->SetInt("torn_down", 1); }
};

struct LoudAudio : SilentAudio {
  std::string_view name() const override { return "loud"; }
};

struct HoldingRecorder : ClockRecorder {
  bool hold = false;
  std::vector<double> moves;
  bool holding() const override { return hold; }
  double RecordClockMove(double seconds) override {
    moves.push_back(seconds);
    return std::round(seconds);  // as a replay would read it back
  }
};

class FrameDriverTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Application::Reset();
    ScreenCapture::Reset();
    Store::SetCurrent(nullptr);
  }
  CountingScreen* Start(FrameDriver& driver, std::unique_ptr<FrameClock> clock = nullptr,
                        InputBackend* input = nullptr) {
    auto screen = std::make_unique<CountingScreen>();
    CountingScreen* s = screen.get();
    driver.Start({std::move(clock), std::move(screen), input, nullptr, nullptr});
    return s;
  }
};

TEST_F(FrameDriverTest, ARealClockPaysRealTimeInFramesAndTheWallClockKeepsUpWithTheSystems) {
  double now = 100;                                                 // a steady clock
  std::int64_t system = Time::TicksFromCivil(2026, 3, 1, 8, 0, 0);  // the system's wall clock
  std::vector<double> waits;
  RealFrameClock::Sources sources;
  sources.seconds = [&] { return now; };
  sources.local_ticks = [&] { return system; };
  sources.wait = [&](double s) { waits.push_back(s); };
  // The game's clock starts elsewhere (--clock): it keeps its distance to the system's.
  const std::int64_t start = Time::TicksFromCivil(2026, 12, 22, 9, 0, 0);
  FrameDriver driver({kFrame, start, false});
  CountingScreen* screen = Start(driver, std::make_unique<RealFrameClock>(kFrame, sources));
  HoldingRecorder recorder;
  driver.SetClockRecorder(&recorder);

  // The first display frame only starts the count: it waits for a frame, shows nothing.
  ASSERT_TRUE(driver.Step());
  EXPECT_EQ(driver.frames(), 0);
  EXPECT_EQ(screen->presents, 0);
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_NEAR(waits[0], kFrame * 0.95, 1e-9);
  // A 30 Hz display runs two frames each; the wall clock moves by exactly those frames.
  now += 2 * kFrame;
  ASSERT_TRUE(driver.Step());
  EXPECT_EQ(driver.frames(), 2);
  EXPECT_EQ(screen->presents, 1);
  EXPECT_EQ(driver.ticks(), start + FrameTicks(2));
  EXPECT_EQ(Time::NowTicks(), driver.ticks());
  EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 2 * kFrame);
  // The machine slept an hour: the game's clock catches up before the next frames run, and
  // the recording writes the move down as its replay will make it.
  system += 3600 * Time::kTicksPerSecond;
  now += kFrame;
  ASSERT_TRUE(driver.Step());
  ASSERT_EQ(recorder.moves.size(), 1u);
  EXPECT_NEAR(recorder.moves[0], 3600 - 2 * kFrame, 1e-6);
  EXPECT_EQ(driver.ticks(), start + 3600 * Time::kTicksPerSecond + FrameTicks(3))
      << "the recorded move is the one made";
  // While a recorded press lasts the wall clock keeps to the frames.
  recorder.hold = true;
  system += 100 * Time::kTicksPerSecond;
  now += kFrame;
  ASSERT_TRUE(driver.Step());
  EXPECT_EQ(driver.ticks(), start + 3600 * Time::kTicksPerSecond + FrameTicks(4));
  EXPECT_EQ(recorder.moves.size(), 1u);
  recorder.hold = false;
  now += kFrame;
  ASSERT_TRUE(driver.Step());
  EXPECT_EQ(recorder.moves.size(), 2u);
  EXPECT_EQ(driver.ticks(), start + 3700 * Time::kTicksPerSecond + FrameTicks(5));
  // A stall is not replayed: five frames catch up, the rest is dropped.
  now += 20 * kFrame;
  const std::int64_t frames = driver.frames();
  ASSERT_TRUE(driver.Step());
  EXPECT_EQ(driver.frames(), frames + RealFrameClock::kMaxCatchUpFrames);
}

TEST_F(FrameDriverTest, CapturesAreWrittenAfterTheFrameThatAskedAndTheSaveAfterTheTeardown) {
  auto save = std::make_shared<MemoryStore>();
  {
    FrameDriver driver({kFrame, 0, false});
    auto screen = std::make_unique<CountingScreen>();
    CountingScreen* s = screen.get();
    driver.Start({nullptr, std::move(screen), nullptr, std::make_unique<LoudAudio>(), save});
    EXPECT_EQ(Store::Current(), save);
    EXPECT_EQ(Audio::backend().name(), "loud");
    EXPECT_EQ(&World::Current(), &driver.world());
    driver.world().CreateObject("c")->AddComponent<Capturer>()->at = 2;
    driver.world().CreateObject("s")->AddComponent<Saver>();
    // A manual clock runs one frame each display frame.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver.Step());
    EXPECT_EQ(driver.frames(), 3);
    EXPECT_EQ(s->captures_after_render, std::vector<int>{2}) << "once, after frame 2 was drawn";
    EXPECT_EQ(s->presents, 3);
    driver.Finish();
    EXPECT_FALSE(driver.Step()) << "no frame once finished";
  }
  EXPECT_EQ(save->committed().count("torn_down"), 1u) << "what the teardown wrote is flushed";
  EXPECT_EQ(Audio::backend().name(), "silent");
  EXPECT_FALSE(World::HasCurrent());
}

TEST_F(FrameDriverTest, TheBackKeyWhereItQuitsAndAClosedScreenEndTheGame) {
  struct Case {
    const char* what;
    bool back_key_quits;
    KeyCode key;
    bool held;  // the key stays down, else it goes down and up in one frame
    std::int64_t frames;
  };
  const Case cases[] = {
      {"the back key quits: its frame is the last", true, KeyCode::Escape, false, 1},
      {"the menu key held quits", true, KeyCode::Menu, true, 1},
      {"a key held that is not back or menu does nothing", true, KeyCode::Space, true, 3},
      {"where the back key does not quit, it is the game's", false, KeyCode::Escape, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Application::Reset();
    ScriptedInput input;
    FrameDriver driver({kFrame, 0, c.back_key_quits});
    Start(driver, nullptr, &input);
    if (c.held)
      input.KeyDown(c.key);
    else
      input.KeyTap(c.key);
    EXPECT_EQ(driver.RunFrames(3), c.frames == 3);
    EXPECT_EQ(driver.frames(), c.frames);
    EXPECT_EQ(driver.Step(), c.frames == 3) << "a quitting game runs no more frames";
  }
  // Closing the window quits before any frame of that display frame runs.
  Application::Reset();
  FrameDriver driver({kFrame, 0, false});
  CountingScreen* screen = Start(driver);
  ASSERT_TRUE(driver.Step());
  screen->open = false;
  EXPECT_FALSE(driver.Step());
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_EQ(driver.frames(), 1);
  EXPECT_EQ(screen->presents, 1);
}

}  // namespace
}  // namespace engine
