/*
 * Checks the light that tints the field's renderers and leaves the UI and a list of exempt objects
 * alone. The fixture builds a small world with a camera, field sprites, two exempt objects and an
 * icon on the UI layer. The tests start fades with FadeTo, run frames of a sixtieth of a second
 * and compare the tints with the light expected at that time.
 */
#include "game/field_light.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kUiLayer = 5;

class FieldLightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::BuildScope scope(world_);
    engine::GameObject* cam = world_.CreateObject("Main Camera");
    // Clears bit 5, so this camera leaves out the layer on which the icon is put below.
    cam->AddComponent<engine::Camera>()->cullingMask = ~(1 << kUiLayer);
    engine::GameObject* back = world_.CreateObject("back");
    back_ = back->AddComponent<engine::MeshRenderer>();
    light_ = back->AddComponent<FieldLight>();
    food_ = Child(*world_.CreateObject("food"));
    gauge_ = Child(*world_.CreateObject("gauge"));
    engine::GameObject* main = world_.CreateObject("main");
    main_ = Child(*main);
    engine::GameObject* text = world_.CreateObject("text");
    text_ = text->AddComponent<engine::MeshRenderer>();
    engine::GameObject* icon = world_.CreateObject("icon");
    icon->SetLayer(kUiLayer);
    icon_ = icon->AddComponent<engine::MeshRenderer>();
    // The creature's renderer sits on a child of its listed object, the text's on the listed
    // object itself. Both must keep their tint, so the exemption has to reach down to children.
    light_->lit = {main->SelfRef(), text->SelfRef()};
  }
  engine::MeshRenderer* Child(engine::GameObject& parent) {
    return world_.CreateObject("sprite", &parent)->AddComponent<engine::MeshRenderer>();
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world_.RunFrame(kDt);
  }
  engine::World world_;
  FieldLight* light_ = nullptr;
  engine::MeshRenderer *back_ = nullptr, *food_ = nullptr, *gauge_ = nullptr, *main_ = nullptr,
                       *text_ = nullptr, *icon_ = nullptr;
};

// The field, its creatures and its gauge take one light, fading evenly; what is kept lit and
// the UI stay as drawn, and a renderer shown during the fade joins it.
TEST_F(FieldLightTest, TintsEveryFieldRendererAlikeAndFadesEvenly) {
  light_->FadeTo(0.4f, 0.4f);
  const struct {
    int frames;  // run before the check
    // The 0.6 drop over 0.4 s takes 24 frames, or 0.025 a frame. After 6 frames the light is 1 -
    // 0.15 = 0.85, after 12 it is 0.7 and after 24 it is 0.4. The last 30 frames prove that it
    // stays there.
    float light;
  } checks[] = {{6, 0.85f}, {6, 0.7f}, {12, 0.4f}, {30, 0.4f}};
  for (const auto& c : checks) {
    Step(c.frames);
    SCOPED_TRACE(c.light);
    EXPECT_NEAR(light_->light(), c.light, 1e-4f);
    for (const engine::MeshRenderer* r : {back_, food_, gauge_}) {
      EXPECT_NEAR(r->tint.r, c.light, 1e-4f);
      EXPECT_EQ(r->tint.g, r->tint.r);
      EXPECT_EQ(r->tint.b, r->tint.r);
      EXPECT_EQ(r->tint.a, 1.0f);
    }
    for (const engine::MeshRenderer* r : {main_, text_, icon_}) EXPECT_EQ(r->tint.r, 1.0f);
  }
  // Created when the light already rests at 0.4, so one frame must be enough to give it the full
  // tint.
  engine::MeshRenderer* late = Child(*world_.CreateObject("food"));
  Step(1);
  EXPECT_NEAR(late->tint.r, 0.4f, 1e-4f);

  // Going back takes 12 frames of 0.05 each, so half way is 0.7. The end is compared exactly,
  // because a tint left a little under 1 would keep the field dimmed.
  light_->FadeTo(1.0f, 0.2f);
  Step(6);
  EXPECT_NEAR(food_->tint.r, 0.7f, 1e-4f);
  Step(6);
  for (const engine::MeshRenderer* r : {back_, food_, gauge_, late}) EXPECT_EQ(r->tint.r, 1.0f);
}

TEST_F(FieldLightTest, NoTimeSetsTheLightAtOnce) {
  // No frame is run in this test, so FadeTo itself has to tint the renderers when the time is 0.
  light_->FadeTo(0.5f, 0);
  EXPECT_EQ(light_->light(), 0.5f);
  EXPECT_EQ(food_->tint.r, 0.5f);
  light_->FadeTo(1.0f, 0);
  EXPECT_EQ(food_->tint.r, 1.0f);
}

}  // namespace
