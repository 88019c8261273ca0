// The desktop host on SDL's offscreen video driver: the same window code without a display.
#include "engine/host/desktop_host.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/device.h"
#include "engine/host/application.h"
#include "engine/host/screen_capture.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// Notes what a component sees during a frame, so that a test can push events, run a frame and then
// look at the fields.
class Probe : public Component {
 public:
  void Update() override {
    ++frames;
    if (Input::GetMouseButtonDown(0)) down_at = Input::mousePosition();
    if (Input::GetKeyUp(KeyCode::Escape)) back = true;
    // Clearing the flag makes this one capture, not one per frame.
    if (capture_next) {
      ScreenCapture::CaptureScreenshot("desktop.png");
      capture_next = false;
    }
  }
  int frames = 0;
  // No screen position is negative, so this start value shows that no press was seen.
  Vector3 down_at{-1, -1, 0};
  bool back = false;
  bool capture_next = false;
};

class DesktopHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Application::Reset();
    DesktopHost::Options o;
    o.sound = false;
    // A skip here leaves out the test body but still runs TearDown, so TearDown must not use
    // probe, which is then null.
    if (!host.Start(world, o)) GTEST_SKIP() << "no window with an OpenGL 3.3 context here";
    GameObject* cam = world.CreateObject("Main Camera");
    cam->AddComponent<Camera>()->backgroundColor = {0, 1, 0, 1};
    probe = world.CreateObject("probe")->AddComponent<Probe>();
  }
  void TearDown() override {
    Application::Reset();
    Input::Reset();
    Device::SetScreenSize(540, 960);
  }
  // SDL_PushEvent copies the event and returns 1 only if it was queued; 0 means filtered. The
  // ASSERT ends this helper, not the calling test.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  // Declared before host, so it is destroyed after the host that was started with it.
  World world;
  DesktopHost host;
  Probe* probe = nullptr;
};

TEST_F(DesktopHostTest, PortraitWindowAndThePointerFromTheBottomLeft) {
  EXPECT_EQ(Device::screenWidth(), 540);
  EXPECT_EQ(Device::screenHeight(), 960);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  // SDL counts y from the top and the engine from the bottom, so row 10 of 960 becomes 960 - 1 -
  // 10 = 949.
  e.button.y = 10;
  Push(e);
  SDL_Event k{};
  k.type = SDL_KEYUP;
  k.key.keysym.sym = SDLK_AC_BACK;
  Push(k);
  SDL_Event kd = k;
  kd.type = SDL_KEYDOWN;
  Push(kd);
  // The queue now holds up, down, up, and the single frame below must still report the release.
  Push(k);
  ASSERT_TRUE(host.RunOneFrame());
  EXPECT_EQ(probe->frames, 1);
  EXPECT_EQ(probe->down_at, Vector3(100, 949, 0));
  EXPECT_TRUE(probe->back);
}

TEST_F(DesktopHostTest, CaptureIsWrittenAtTheEndOfTheFrame) {
  std::string dir = ::testing::TempDir() + "/desktop_host_test";
  std::filesystem::create_directories(dir);
  Device::SetPersistentDataPath(dir);
  probe->capture_next = true;
  ASSERT_TRUE(host.RunOneFrame());
  auto shot = Texture::LoadPng(dir + "/desktop.png");
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 540);
  // Index 1 is the green of the first pixel and index 0 its red.
  EXPECT_EQ(shot->pixels[1], 255);  // the camera's green
  EXPECT_EQ(shot->pixels[0], 0);
  std::filesystem::remove_all(dir);
  Device::SetPersistentDataPath(".");
}

TEST_F(DesktopHostTest, ClosingTheWindowQuits) {
  ASSERT_TRUE(host.RunOneFrame());
  SDL_Event q{};
  q.type = SDL_QUIT;
  Push(q);
  EXPECT_FALSE(host.RunOneFrame());
  EXPECT_TRUE(Application::quitRequested());
  // Still the one frame from before the quit event.
  EXPECT_EQ(probe->frames, 1) << "no frame runs once the window is closed";
  host.Run();  // returns at once
}

}  // namespace
}  // namespace engine
