/*
 * Checks how pointer input is shared between UI buttons and the rest of the world. In each frame
 * the fixture's hook samples the scripted input and lets UICamera dispatch it; Field then counts
 * what is left for ordinary components. A press taken by a button is hidden from the field until
 * its release, and a click needs both on the button. Screen and camera are set so that pixel (50,
 * 50) is world (0, 0).
 */
#include "engine/ui/ui_button.h"

#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/device.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/queued_input.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_sprite.h"

namespace engine {
namespace {

// Counts what the field (any ordinary component) sees of the pointer.
class Field : public Component {
 public:
  void Update() override {
    downs += Input::GetMouseButtonDown(0) ? 1 : 0;
    helds += Input::GetMouseButton(0) ? 1 : 0;
    ups += Input::GetMouseButtonUp(0) ? 1 : 0;
  }
  int downs = 0, helds = 0, ups = 0;
};

// The fixture is itself the world's frame hook, so RunFrame calls back into SampleInput below.
class UIButtonTest : public ::testing::Test, public FrameHooks {
 protected:
  void SetUp() override {
    Device::SetScreenSize(100, 100);
    Input::SetBackend(&script);
    world.SetHooks(this);
    GameObject* cam = world.CreateObject("UI Camera");
    cam->transform().localPosition = {0, 0, -10};
    // Half the view height is 1 unit, so 100 pixels show 2 units.
    cam->AddComponent<Camera>()->orthographicSize = 1;  // 50 pixels per unit
    cam->AddComponent<UICamera>();
    field = world.CreateObject("field")->AddComponent<Field>();
  }
  void SampleInput() override {
    Input::Sample();
    // Must follow Sample, since it works on the frame's fresh input, and must come before
    // components update, or the field would see presses that a button takes.
    UICamera::ProcessInput(world);
  }
  // A button of 0.4 x 0.4 units centred at (x, y).
  UIButton* MakeButton(const char* name, float x, float y, int* clicks) {
    GameObject* obj = world.CreateObject(name);
    obj->transform().localPosition = {x, y, 0};
    auto* b = obj->AddComponent<UIButton>();
    b->hitSize = {0.4f, 0.4f};
    // A null counter leaves onClick empty. Otherwise the handler keeps the pointer, so the counter
    // has to outlive the button's last click.
    if (clicks) b->onClick = [clicks] { ++*clicks; };
    return b;
  }
  // Press and release get a frame each, so that both edges are seen.
  void Tap(float px, float py) {
    script.PointerDown({px, py});
    world.RunFrame(1.0f / 60);
    script.PointerUp();
    world.RunFrame(1.0f / 60);
  }

  // Declared before world so that it is built first and destroyed after it.
  engine::OwnContext context;  // the test's own, as a new process has
  World world;
  ScriptedInput script;
  Field* field = nullptr;
};

TEST_F(UIButtonTest, TapClicksOnReleaseAndNeverReachesTheField) {
  int clicks = 0;
  MakeButton("b_yes", 0, 0, &clicks);
  script.PointerDown({50, 50});
  world.RunFrame(1.0f / 60);
  EXPECT_EQ(clicks, 0) << "a press alone does not click";
  EXPECT_NE(UICamera::pressed(world), nullptr);
  // Without this frame helds could stay 0 merely because the button was never held down over a
  // whole frame.
  world.RunFrame(1.0f / 60);  // held
  script.PointerUp();
  world.RunFrame(1.0f / 60);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(field->downs + field->helds + field->ups, 0);

  Tap(5, 5);  // away from the button: the field gets it
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(field->downs, 1);
  EXPECT_EQ(field->ups, 1);
}

TEST_F(UIButtonTest, ReleasingElsewhereDoesNotClick) {
  int clicks = 0;
  MakeButton("b", 0, 0, &clicks);
  script.PointerDown({50, 50});
  world.RunFrame(1.0f / 60);
  // (95, 95) is world (0.9, 0.9), well outside the button's reach of 0.2 from the centre.
  script.PushPointerUp({95, 95});
  world.RunFrame(1.0f / 60);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(field->ups, 0) << "the release of a taken press is the UI's too";
}

TEST_F(UIButtonTest, HiddenOrDisabledButtonsLetThePressThrough) {
  int clicks = 0;
  UIButton* b = MakeButton("b", 0, 0, &clicks);
  b->gameObject().SetActive(false);
  Tap(50, 50);
  b->gameObject().SetActive(true);
  b->isEnabled = false;
  Tap(50, 50);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(field->downs, 2);
}

TEST_F(UIButtonTest, ButtonWithoutHandlerStillTakesTheTouch) {
  MakeButton("tweet_spec", 0, 0, nullptr);
  Tap(50, 50);
  EXPECT_EQ(field->downs, 0);
}

// low covers x pixels 40 to 60 and high, centred at 50 + 0.1 * 50 = 55, covers 45 to 65, so a tap
// at 52 is inside both. The larger sortingOrder wins: first 5 against 1, then 5 against 9,
// whichever button was made first.
TEST_F(UIButtonTest, TopButtonWinsWhereTwoOverlap) {
  int below = 0, above = 0;
  UIButton* low = MakeButton("low", 0, 0, &below);
  UIButton* high = MakeButton("high", 0.1f, 0, &above);
  auto* low_sprite = low->gameObject().AddComponent<UISprite>();
  auto* high_sprite = high->gameObject().AddComponent<UISprite>();
  low_sprite->sortingOrder = 5;
  high_sprite->sortingOrder = 1;
  Tap(52, 50);
  EXPECT_EQ(below, 1);
  EXPECT_EQ(above, 0);
  high_sprite->sortingOrder = 9;
  Tap(52, 50);
  EXPECT_EQ(above, 1);
}

TEST_F(UIButtonTest, HitAreaDefaultsToTheSpriteOfAChild) {
  int clicks = 0;
  UIButton* b = MakeButton("icon_book", 0, 0, &clicks);
  // A zero hitSize hands the choice to the child's sprite: 0.2 x 1.0 units is x 45 to 55 and y 25
  // to 75 in pixels. The tap at (58, 50) would have hit the 0.4 square MakeButton sets.
  b->hitSize = {};
  GameObject* bg = world.CreateObject("Background", &b->gameObject());
  auto* sprite = bg->AddComponent<UISprite>();
  sprite->width = 0.2f;
  sprite->height = 1.0f;
  Tap(50, 70);  // inside the tall thin sprite
  Tap(58, 50);  // beside it
  EXPECT_EQ(clicks, 1);
  Vector2 screen;
  ASSERT_TRUE(UICamera::ScreenPointOf(*b, &screen));
  EXPECT_NEAR(screen.x, 50, 1e-3);
  EXPECT_NEAR(screen.y, 50, 1e-3);
}

TEST_F(UIButtonTest, SimulatedClickArrivesAtTheNextFrame) {
  int clicks = 0;
  UIButton* b = MakeButton("b_no", 0, 0, &clicks);
  b->SimulateClick();
  EXPECT_EQ(clicks, 0);
  world.RunFrame(1.0f / 60);
  EXPECT_EQ(clicks, 1);
  b->SimulateClick();
  // Destroyed while its click is still queued, so the dispatch must cope with a button that is
  // gone.
  world.Destroy(&b->gameObject());
  world.RunFrame(1.0f / 60);
  EXPECT_EQ(clicks, 1) << "a destroyed button is not clicked";
}

TEST_F(UIButtonTest, PressesAndQueuedClicksBelongToTheirWorld) {
  int clicks = 0;
  MakeButton("b", 0, 0, &clicks)->SimulateClick();
  World other;
  UICamera::ProcessInput(other);
  EXPECT_EQ(clicks, 0) << "another world's dispatch does not deliver this world's click";

  script.PointerDown({50, 50});
  world.RunFrame(1.0f / 60);
  // The one click is the queued one; the pointer is still down, so the press has not clicked yet.
  EXPECT_EQ(clicks, 1);
  ASSERT_NE(UICamera::pressed(world), nullptr);
  EXPECT_EQ(UICamera::pressed(other), nullptr);

  // A cleared world starts with no press, as a new process would.
  world.Clear();
  // Stands exactly where the old button was pressed, so the release lands on it and would click if
  // the press had survived Clear.
  UIButton* again = MakeButton("b", 0, 0, &clicks);
  EXPECT_EQ(UICamera::pressed(world), nullptr);
  script.PointerUp();
  world.RunFrame(1.0f / 60);
  EXPECT_EQ(clicks, 1) << "a release after the restart is no click";
  EXPECT_TRUE(again->usable());
}

}  // namespace
}  // namespace engine
