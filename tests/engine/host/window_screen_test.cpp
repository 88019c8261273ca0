// The window screen on SDL's offscreen video driver: the same window code without a display.
#include "engine/host/window_screen.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/device.h"
#include "engine/host/application.h"
#include "engine/host/screen_capture.h"
#include "engine/input/input.h"
#include "engine/loop/frame_driver.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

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

class WindowScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Application::Reset();
    std::unique_ptr<WindowScreen> screen = WindowScreen::Open({});
    if (!screen) GTEST_SKIP() << "no window with an OpenGL 3.3 context here";
    InputBackend* input = &screen->input();
    driver.Start({nullptr, std::move(screen), input, nullptr, nullptr});
    GameObject* cam = driver.world().CreateObject("Main Camera");
    cam->AddComponent<Camera>()->backgroundColor = {0, 1, 0, 1};
    probe = driver.world().CreateObject("probe")->AddComponent<Probe>();
  }
  void TearDown() override {
    driver.Finish();
    Application::Reset();
    Input::Reset();
    Device::SetScreenSize(540, 960);
  }
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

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
  e.button.y = 10;
  Push(e);
  SDL_Event k{};
  k.type = SDL_KEYUP;
  k.key.keysym.sym = SDLK_AC_BACK;
  Push(k);
  SDL_Event kd = k;
  kd.type = SDL_KEYDOWN;
  Push(kd);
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
  EXPECT_FALSE(driver.Step());
}

}  // namespace
}  // namespace engine
