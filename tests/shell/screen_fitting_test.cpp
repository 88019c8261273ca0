#include <gtest/gtest.h>

#include <climits>

#include "engine/core/device.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_sprite.h"
#include "shell/adjust_object.h"
#include "shell/custom_text.h"
#include "shell/manager.h"
#include "shell/ratio_corrections.h"
#include "shell/ui_root_scale.h"

namespace {

using engine::Device;
using engine::GameObject;
using engine::Rect;
using engine::World;

class ScreenFitting : public ::testing::Test {
 protected:
  void SetUp() override { World::SetCurrent(&world); }
  void TearDown() override {
    Device::SetScreenSize(540, 960);
    World::SetCurrent(nullptr);
  }
  World world;
};

void ExpectRect(const Rect& got, const Rect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
  EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

TEST_F(ScreenFitting, AspectsFitsCamerasWithBarsAndRescalesTheAnchor) {
  struct Case {
    const char* name;
    int sw, sh;
    bool portrait;
    Rect want;
    float anchor_scale;  // x and y factor on the anchor
  } cases[] = {
      // The target ratio exactly: no bars, the anchor as it was.
      {"exact", 320, 480, false, {0, 0, 1, 1}, 1.0f},
      // Defaults, landscape target 2:3 on a 9:16 portrait screen: bars top and bottom.
      {"9:16", 1080, 1920, false, {0, 0.078125f, 1, 0.84375f}, 0.6667f / 0.5625f},
      // A wide screen against the same target: bars left and right.
      {"wide", 960, 480, false, {1.0f / 3, 0, 1.0f / 3, 1}, 0.6667f / 2.0f},
      // portrait swaps the design sides: 480:320 on a 3:2 screen fits exactly.
      {"portrait", 480, 320, true, {0, 0, 1, 1}, 1.0f},
  };
  for (const Case& c : cases) {
    Device::SetScreenSize(c.sw, c.sh);
    GameObject* cam_obj = world.CreateObject("cam");
    auto* cam = cam_obj->AddComponent<engine::Camera>();
    GameObject* anchor = world.CreateObject("anchor");
    anchor->transform().localScale = {2, 3, 4};
    GameObject* obj = world.CreateObject("ratio");
    obj->SetActive(false);  // fields first, creation step when shown
    auto* a = obj->AddComponent<Aspects>();
    a->portrait = c.portrait;
    a->fixedCamera = {cam->SelfRef<engine::Camera>()};
    a->anchor = anchor->SelfRef();
    obj->SetActive(true);
    ExpectRect(cam->rect, c.want, c.name);
    EXPECT_EQ(a->default_scale, (engine::Vector3{2, 3, 4})) << c.name;
    EXPECT_NEAR(anchor->transform().localScale.x, 2 * c.anchor_scale, 2e-3f) << c.name;
    EXPECT_NEAR(anchor->transform().localScale.y, 3 * c.anchor_scale, 3e-3f) << c.name;
    EXPECT_FLOAT_EQ(anchor->transform().localScale.z, 4) << c.name;
  }
}

TEST_F(ScreenFitting, AspectsWithoutCamerasLeavesEverythingAsItWas) {
  Device::SetScreenSize(1080, 1920);
  GameObject* anchor = world.CreateObject("anchor");
  GameObject* obj = world.CreateObject("ratio");
  obj->SetActive(false);
  auto* a = obj->AddComponent<Aspects>();
  a->anchor = anchor->SelfRef();
  obj->SetActive(true);
  EXPECT_EQ(anchor->transform().localScale, (engine::Vector3{1, 1, 1}));
  EXPECT_FLOAT_EQ(a->scale, 1);
}

TEST_F(ScreenFitting, UIRootScaleKeepsTheVirtualWidth) {
  struct Case {
    int mw, mh, sw, sh, want;
  } cases[] = {
      {1280, 720, 1920, 1080, 720},   // the design ratio: unchanged
      {1280, 720, 1080, 1920, 2275},  // portrait: r = 3.16
      {1280, 720, 2560, 1080, 720},   // wider than the design: unchanged
      {540, 960, 540, 960, 960},
      {540, 960, 1080, 2400, 1200},  // a tall phone: the width stays 540
      {540, 960, 1536, 2048, 960},   // 4:3: the height stays
  };
  for (const Case& c : cases) {
    Device::SetScreenSize(c.sw, c.sh);
    GameObject* obj = world.CreateObject("UI Root");
    auto* root = obj->AddComponent<engine::UIRoot>();
    auto* fit = obj->AddComponent<UIRootScale>();
    fit->manualWidth = c.mw;
    fit->manualHeight = c.mh;
    fit->Update();
    EXPECT_EQ(root->manualHeight, c.want) << c.sw << "x" << c.sh;
    EXPECT_EQ(root->scalingStyle, engine::UIRoot::Scaling::FixedSize);
    EXPECT_EQ(root->minimumHeight, 1);
    EXPECT_EQ(root->maximumHeight, INT_MAX);
    EXPECT_FLOAT_EQ(fit->ratio(), static_cast<float>(c.sh) / c.want);
  }
}

TEST_F(ScreenFitting, UIRootScaleDoesNothingWithoutRootOrSize) {
  GameObject* lone = world.CreateObject("lone");
  auto* fit = lone->AddComponent<UIRootScale>();
  fit->Update();  // no UI root: no crash, ratio 1
  EXPECT_FLOAT_EQ(fit->ratio(), 1);
  GameObject* obj = world.CreateObject("UI Root");
  auto* root = obj->AddComponent<engine::UIRoot>();
  auto* zero = obj->AddComponent<UIRootScale>();
  zero->manualHeight = 0;
  zero->Update();
  EXPECT_EQ(root->manualHeight, 720);
  EXPECT_EQ(root->scalingStyle, engine::UIRoot::Scaling::PixelPerfect);
}

// A camera of orthographic size 1 on a 200x400 screen shows x -0.5..0.5, y -1..1.
class AdjustObjectTest : public ScreenFitting {
 protected:
  void SetUp() override {
    ScreenFitting::SetUp();
    Device::SetScreenSize(200, 400);
    GameObject* cam_obj = world.CreateObject("cam");
    cam_obj->transform().localPosition = {0, 0, -10};
    cam = cam_obj->AddComponent<engine::Camera>();
    cam->orthographicSize = 1;
  }
  // A 0.4 x 0.4 rectangle centred at (x, y) under a parent at (1, 1).
  AdjustObject* Place(float x, float y, float w = 0.4f, float h = 0.4f) {
    GameObject* parent = world.CreateObject("parent");
    parent->transform().localPosition = {1, 1, 0};
    GameObject* obj = world.CreateObject("rect", parent);
    obj->transform().SetPosition({x, y, 0});
    auto* s = obj->AddComponent<engine::UISprite>();
    s->width = w;
    s->height = h;
    auto* adj = obj->AddComponent<AdjustObject>();
    adj->camera = cam->SelfRef<engine::Camera>();
    return adj;
  }
  engine::Camera* cam = nullptr;
};

TEST_F(AdjustObjectTest, PullsTheRectangleInsideTheViewOnce) {
  struct Case {
    float x, y, w, h;
    float want_x, want_y;
  } cases[] = {
      {0, 0, 0.4f, 0.4f, 0, 0},               // inside: stays
      {-0.6f, 0, 0.4f, 0.4f, -0.3f, 0},       // past the left edge
      {0.6f, 0.95f, 0.4f, 0.4f, 0.3f, 0.8f},  // past the right and top edges
      {0, -1.5f, 0.4f, 0.4f, 0, -0.8f},       // below
      // Wider than the view: the left edge wins.
      {0.3f, 0, 2.0f, 0.4f, 0.5f, 0},
  };
  for (const Case& c : cases) {
    AdjustObject* adj = Place(c.x, c.y, c.w, c.h);
    world.RunFrame(1.0f / 60);
    engine::Vector3 p = adj->transform().position();
    EXPECT_NEAR(p.x, c.want_x, 1e-4f) << c.x << "," << c.y;
    EXPECT_NEAR(p.y, c.want_y, 1e-4f) << c.x << "," << c.y;
    EXPECT_TRUE(adj->adjust);
    // Moving the camera later does not move the rectangle again.
    cam->transform().localPosition.x += 5;
    world.RunFrame(1.0f / 60);
    EXPECT_NEAR(adj->transform().position().x, c.want_x, 1e-4f);
    cam->transform().localPosition.x -= 5;
    world.Destroy(&adj->transform().parent()->gameObject());
    world.RunFrame(1.0f / 60);
  }
}

TEST_F(ScreenFitting, CustomTextForcesTheSortingOrder) {
  GameObject* obj = world.CreateObject("text");
  auto* text = obj->AddComponent<engine::TextMesh>();
  auto* custom = obj->AddComponent<CustomText>();
  custom->sortingOrder = 42;
  world.RunFrame(1.0f / 60);
  EXPECT_EQ(text->sortingOrder, 42);
  text->sortingOrder = 3;  // someone else changes it: put back each frame
  world.RunFrame(1.0f / 60);
  EXPECT_EQ(text->sortingOrder, 42);
}

TEST(ManagerAspect, IconCorrectionBySize) {
  struct Case {
    int w, h;
    float drop;
  } cases[] = {
      {1080, 1920, (16.0f / 9 - 1.5f) * 140},  // 16:9: icons about 39 down
      {540, 960, (16.0f / 9 - 1.5f) * 140},
      {1536, 2048, 0},  // 4:3: the icons stay
      {2048, 1536, 0},  // the longer side over the shorter
      {640, 960, 0},    // exactly 1.5: nothing moves
      {1080, 2400, (2400.0f / 1080 - 1.5f) * 140},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Manager::IconDrop(c.w, c.h), c.drop, 1e-3f) << c.w << "x" << c.h;
  EXPECT_NEAR(Manager::IconDrop(1080, 1920), 38.89f, 0.01f);
}

}  // namespace
