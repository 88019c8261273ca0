/*
 * Checks two pieces of UI layout against a screen size set by hand: the height in pixels that a
 * root scales itself by, and the world position an anchor takes at an edge of the camera's view.
 * Both tests run a table of cases through one component, so a result must depend on the current
 * settings and not on the case before.
 */
#include "engine/ui/ui_root.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/core/device.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_anchor.h"
#include "engine/ui/ui_camera.h"

namespace engine {
namespace {

class UIRootTest : public ::testing::Test {
 protected:
  // Screen size and platform are global to the process, so they are put back for the tests that
  // follow.
  void TearDown() override {
    Device::SetScreenSize(540, 960);
    Device::SetPlatform(RuntimePlatform::LinuxPlayer);
  }
  World world;
};

TEST_F(UIRootTest, ActiveHeightFollowsTheScalingStyle) {
  UIRoot* root = world.CreateObject("UI Root")->AddComponent<UIRoot>();
  struct Case {
    UIRoot::Scaling style;
    int screen_h, manual, min, max;
    int want;
  } cases[] = {
      {UIRoot::Scaling::FixedSize, 1920, 2275, 1, INT_MAX, 2275},
      {UIRoot::Scaling::PixelPerfect, 960, 720, 320, 1536, 960},
      {UIRoot::Scaling::PixelPerfect, 200, 720, 320, 1536, 320},
      {UIRoot::Scaling::PixelPerfect, 4000, 720, 320, 1536, 1536},
      {UIRoot::Scaling::FixedSizeOnMobiles, 960, 720, 320, 1536, 960},
  };
  // FixedSize takes manualHeight whatever the screen. PixelPerfect takes the screen height held
  // between minimum and maximum: 200 gives 320 and 4000 gives 1536. The scale makes activeHeight
  // pixels span 2 units, so 960 gives 2/960.
  for (const Case& c : cases) {
    Device::SetScreenSize(540, c.screen_h);
    root->scalingStyle = c.style;
    root->manualHeight = c.manual;
    root->minimumHeight = c.min;
    root->maximumHeight = c.max;
    EXPECT_EQ(root->activeHeight(), c.want) << c.screen_h;
    root->UpdateScale();
    EXPECT_FLOAT_EQ(root->transform().localScale.y, 2.0f / c.want);
  }
  // The mobile style acted as PixelPerfect on the Linux player (960). On Android the same settings
  // give manualHeight, 720.
  Device::SetPlatform(RuntimePlatform::Android);
  root->scalingStyle = UIRoot::Scaling::FixedSizeOnMobiles;
  EXPECT_EQ(root->activeHeight(), 720);
}

TEST_F(UIRootTest, AnchorSticksToItsSideAndKeepsDepth) {
  Device::SetScreenSize(200, 400);
  GameObject* cam = world.CreateObject("UI Camera");
  cam->transform().localPosition = {0, 0, -10};
  cam->AddComponent<Camera>()->orthographicSize = 1;  // 200 pixels per unit
  cam->AddComponent<UICamera>();
  GameObject* obj = world.CreateObject("anchor");
  obj->transform().localPosition = {0, 0, 3};
  auto* a = obj->AddComponent<UIAnchor>();
  struct Case {
    UIAnchor::Side side;
    Vector2 pixel;
    Vector3 want;
  } cases[] = {
      {UIAnchor::Side::TopLeft, {}, {-0.5f, 1, 3}},
      {UIAnchor::Side::Bottom, {}, {0, -1, 3}},
      {UIAnchor::Side::Right, {-20, 0}, {0.4f, 0, 3}},
      {UIAnchor::Side::Center, {}, {0, 0, 3}},
  };
  // The view is 2 units high and, at 200 x 400, 1 unit wide, so its sides are at x = -0.5 and 0.5.
  // For Right, -20 pixels at 200 per unit is -0.1, hence 0.4. The depth of 3 comes from the object
  // itself and must survive each move.
  for (const Case& c : cases) {
    a->side = c.side;
    a->pixelOffset = c.pixel;
    a->Reposition();
    Vector3 p = obj->transform().position();
    EXPECT_NEAR(p.x, c.want.x, 1e-4);
    EXPECT_NEAR(p.y, c.want.y, 1e-4);
    EXPECT_NEAR(p.z, c.want.z, 1e-4);
  }
}

}  // namespace
}  // namespace engine
