// The window screen on SDL's offscreen video driver: the same window code without a display.
#include "engine/host/window_screen.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/context.h"
#include "engine/core/device.h"
#include "engine/host/application.h"
#include "engine/host/screen_capture.h"
#include "engine/input/input.h"
#include "engine/loop/frame_driver.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// Keeps what one component saw in its frames: the last left press, whether Escape was released,
// and the number of updates. Setting capture_next asks for a single screenshot from inside the
// next update.
class Probe : public Component {
 public:
  void Update() override {
    ++frames;
    if (Input::GetMouseButtonDown(0)) down_at = Input::mousePosition();
    if (Input::GetKeyUp(KeyCode::Escape)) back = true;
    if (capture_next) {
      ScreenCapture::CaptureScreenshot("desktop.png");
      capture_next = false;
    }
  }
  int frames = 0;
  Vector3 down_at{-1, -1, 0};
  bool back = false;
  bool capture_next = false;
};

// Hands an offscreen window to a FrameDriver and builds a small world in it, a camera with a green
// background and a probe. Each test then queues SDL events or sets a flag, steps the driver and
// reads the probe.
class WindowScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<WindowScreen> screen = WindowScreen::Open({});
    if (!screen) GTEST_SKIP() << "no window with an OpenGL 3.3 context here";
    // Taken before the move below, after which screen is null. Moving the unique_ptr does not move
    // the window screen itself, so the pointer stays good while the driver holds it.
    InputBackend* input = &screen->input();
    driver.Start({nullptr, std::move(screen), input, nullptr, nullptr});
    GameObject* cam = driver.world().CreateObject("Main Camera");
    cam->AddComponent<Camera>()->backgroundColor = {0, 1, 0, 1};
    probe = driver.world().CreateObject("probe")->AddComponent<Probe>();
  }
  // Also runs when SetUp skipped, so Finish is then called on a driver that was never started.
  void TearDown() override { driver.Finish(); }
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  // Declared before driver, so the context is there before the driver is built and outlives it.
  engine::OwnContext context_;  // the test's own, as a new process has
  FrameDriver driver{{}};
  Probe* probe = nullptr;
};

TEST_F(WindowScreenTest, PortraitWindowAndThePointerFromTheBottomLeft) {
  EXPECT_EQ(Device::screenWidth(), 540);
  EXPECT_EQ(Device::screenHeight(), 960);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  // Ten rows from the top of 960 is 949 from the bottom, counting from 0.
  e.button.y = 10;
  Push(e);
  SDL_Event k{};
  k.type = SDL_KEYUP;
  k.key.keysym.sym = SDLK_AC_BACK;
  Push(k);
  SDL_Event kd = k;
  kd.type = SDL_KEYDOWN;
  Push(kd);
  // A release, a press and a release wait in the queue together; one step has to take them all and
  // still show the key as released.
  Push(k);
  ASSERT_TRUE(driver.Step());
  EXPECT_EQ(probe->frames, 1);
  EXPECT_EQ(probe->down_at, Vector3(100, 949, 0));
  EXPECT_TRUE(probe->back);
}

TEST_F(WindowScreenTest, CaptureIsWrittenAtTheEndOfTheFrame) {
  std::string dir = ::testing::TempDir() + "/window_screen_test";
  std::filesystem::create_directories(dir);
  Device::SetPersistentDataPath(dir);
  probe->capture_next = true;
  // The probe asks for the capture during this step, and the file must be complete when the step
  // returns.
  ASSERT_TRUE(driver.Step());
  auto shot = Texture::LoadPng(dir + "/desktop.png");
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 540);
  EXPECT_EQ(shot->pixels[1], 255);  // the camera's green
  EXPECT_EQ(shot->pixels[0], 0);
  std::filesystem::remove_all(dir);
  Device::SetPersistentDataPath(".");
}

TEST_F(WindowScreenTest, ClosingTheWindowQuits) {
  ASSERT_TRUE(driver.Step());
  SDL_Event q{};
  q.type = SDL_QUIT;
  Push(q);
  EXPECT_FALSE(driver.Step());
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_EQ(probe->frames, 1) << "no frame runs once the window is closed";
  // A further step after the quit stays refused.
  EXPECT_FALSE(driver.Step());
}

// A window wider than the shapes the game keeps: the game's screen is the 3:4 the window's
// height holds, at its pixels, between bars, and the pointer lands on the game's pixels.
TEST(WindowScreenShape, KeepsTheNearestShapeAtTheWindowsPixels) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::OwnContext context;  // the test's own, as a new process has
  WindowScreen::Options o;
  o.window.width = 800;
  o.window.height = 600;
  o.keep_shape = true;
  // A shape is height divided by width. This window has 600 / 800 = 0.75, below the smallest
  // allowed, so the width shrinks to 600 / (4 / 3) = 450.
  o.min_shape = 4.0 / 3.0;
  o.max_shape = 19.5 / 9.0;
  std::unique_ptr<WindowScreen> screen = WindowScreen::Open(o);
  if (!screen) GTEST_SKIP() << "no window with an OpenGL 3.3 context here";
  // Kept for the viewport checks, because screen gives up its pointer to the driver below.
  WindowScreen* s = screen.get();
  InputBackend* input = &screen->input();
  FrameDriver driver{{}};
  driver.Start({nullptr, std::move(screen), input, nullptr, nullptr});
  driver.world().CreateObject("Main Camera")->AddComponent<Camera>();
  Probe* probe = driver.world().CreateObject("probe")->AddComponent<Probe>();
  EXPECT_EQ(Device::screenWidth(), 450);
  EXPECT_EQ(Device::screenHeight(), 600);
  // The 350 columns left over are split evenly, 175 on each side.
  EXPECT_EQ(s->viewport().x, 175);
  EXPECT_EQ(s->viewport().width, 450);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  // Ten pixels right of the left bar: 185 - 175 = 10. The row becomes 600 - 1 - 10 = 589.
  e.button.x = 185;
  e.button.y = 10;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  ASSERT_TRUE(driver.Step());
  EXPECT_EQ(probe->down_at, Vector3(10, 589, 0));
  driver.Finish();
}

TEST(WindowScreenShape, AWindowOutsideTheShapesGetsTheNearestCentred) {
  constexpr double kWide = 4.0 / 3.0, kTall = 19.5 / 9.0;
  struct Case {
    int w, h;
    // Height over width; 0 turns that bound off.
    double min_shape, max_shape;
    WindowScreen::Viewport want;
  };
  const Case cases[] = {
      {1170, 2532, kWide, kTall, {0, 0, 1170, 2532}},  // a phone at its own pixels
      {540, 960, kWide, kTall, {0, 0, 540, 960}},
      {600, 800, kWide, kTall, {0, 0, 600, 800}},     // 4:3 itself
      {1280, 720, kWide, kTall, {370, 0, 540, 720}},  // landscape: 3:4 beside bars
      {720, 1600, kWide, kTall, {0, 20, 720, 1560}},  // taller than 19.5:9: bars above
      {1280, 720, 0, 0, {0, 0, 1280, 720}},           // no bounds
      {1280, 720, 0, kTall, {0, 0, 1280, 720}},       // only a tallest shape
      {0, 720, kWide, kTall, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // A static calculation that opens no window, so this test needs no OpenGL. For 1280x720 the
    // width becomes 720 / (4 / 3) = 540 and x is (1280 - 540) / 2 = 370. For 720x1600 the height
    // becomes 720 * 19.5 / 9 = 1560 and y is 20. A window without width gives an empty viewport.
    const WindowScreen::Viewport v = WindowScreen::FitShape(c.w, c.h, c.min_shape, c.max_shape);
    EXPECT_EQ(v.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(v.width, c.want.width) << c.w << "x" << c.h;
    EXPECT_EQ(v.height, c.want.height) << c.w << "x" << c.h;
  }
}

}  // namespace
}  // namespace engine
