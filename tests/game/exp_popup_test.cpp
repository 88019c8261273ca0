/*
 * Checks the popup that shows an experience gain as a rising, fading picture. The popup is built
 * by hand in the fixture's world, with inactive figures that share one small atlas. The tests then
 * call Show, either directly or through the pool's UpdateExp, step frames and read the figures
 * back. Because a figure is chosen by how long it has been showing, the frames stepped between two
 * calls are part of what is tested.
 */
#include "game/exp_popup.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_atlas.h"
#include "tests/game/creature_fixture.h"

namespace {

using creature_test::CreatureTest;
using creature_test::kDt;

// Holds pictures for gains of 3, 6 and 12. Any other amount has no sprite here, which the test
// with a gain of 5 relies on.
std::shared_ptr<engine::UIAtlas> GainAtlas() {
  auto atlas = std::make_shared<engine::UIAtlas>(
      "gains", std::make_shared<engine::Texture>("gains", 64, 64));
  for (const char* name : {"gain_3", "gain_6", "gain_12"}) atlas->AddSprite(name, {0, 0, 16, 8});
  return atlas;
}

class ExpPopupTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    AddFoodSet();
    AddMainSet(1);
  }
  ExpPopup* BuildPopup() {
    engine::World::BuildScope scope(world_);
    engine::GameObject* obj = world_.CreateObject("exp_popup");
    auto* popup = obj->AddComponent<ExpPopup>();
    auto atlas = GainAtlas();
    for (auto& figure : popup->figures) {
      engine::GameObject* f = world_.CreateObject("gain", obj);
      auto* s = f->AddComponent<engine::UISprite>();
      s->atlas = atlas;
      // Figures start inactive, so one that is active later was turned on by Show.
      f->SetActive(false);
      figure = s->SelfRef<engine::UISprite>();
    }
    return popup;
  }
  static bool Shown(const ExpPopup& p, int i) {
    return p.figures[static_cast<size_t>(i)]->gameObject().activeSelf();
  }
  static engine::UISprite& Figure(const ExpPopup& p, int i) {
    return *p.figures[static_cast<size_t>(i)].get();
  }
};

// An absorption's experience rises from where the main creature stands, in the amount this
// turn gives, and leaves the game's state as it was.
TEST_F(ExpPopupTest, AnAbsorptionShowsItsGainOverTheMainCreature) {
  BuildScene(1);
  RunAll();
  ExpPopup* popup = BuildPopup();
  game_main_->exp_popup = popup->SelfRef<ExpPopup>();
  for (int32_t gain : {3, 6, 12}) {
    SCOPED_TRACE(gain);
    Data::NIMBET_EXP = gain;
    // Read before the gain, since the step at the end of each round lets the creature wander off.
    const engine::Vector3 at = main_->Position();
    const int32_t exp = Data::exp;
    pool_->UpdateExp();
    EXPECT_EQ(Data::exp, exp + gain) << "the experience itself is the pool's";
    int shown = -1;
    // Age 0 marks the figure shown in this very frame. Those of earlier rounds have aged by the
    // closing Step(1); without that step two figures could share age 0 and the search would settle
    // on the higher index.
    for (int i = 0; i < ExpPopup::COUNT; ++i)
      if (popup->Age(i) == 0) shown = i;
    ASSERT_GE(shown, 0);
    EXPECT_TRUE(Shown(*popup, shown));
    EXPECT_EQ(Figure(*popup, shown).spriteName, "gain_" + std::to_string(gain));
    const engine::Vector3 p = Figure(*popup, shown).transform().position();
    EXPECT_NEAR(p.x, at.x, 1e-4f);
    EXPECT_NEAR(p.y, at.y + ExpPopup::ABOVE, 1e-4f);
    Step(1);
  }
}

// It rises and fades, and is gone after its second; a fourth at once takes the place of the
// one shown longest.
TEST_F(ExpPopupTest, RisesFadesAndGivesItsPlaceToTheNext) {
  ExpPopup* popup = BuildPopup();
  popup->Show(3, {1, 2, 0});
  const float y0 = Figure(*popup, 0).transform().position().y;
  float last_y = y0;
  // Stops after 59 frames, one short of a second, so the figure is still active when its full rise
  // and near-zero alpha are read. At frame 20, a third of the way, it must still be fully opaque.
  for (int i = 1; i < 60; ++i) {
    Step(1);
    const float y = Figure(*popup, 0).transform().position().y;
    EXPECT_GE(y, last_y) << i;
    last_y = y;
    if (i == 20) {
      EXPECT_EQ(Figure(*popup, 0).alpha(), 1.0f);
    }
  }
  EXPECT_NEAR(last_y - y0, ExpPopup::RISE, 0.01f);
  EXPECT_LT(Figure(*popup, 0).alpha(), 0.1f);
  Step(2);  // a second of frame times, summed in floats, may fall short by a hair
  EXPECT_FALSE(Shown(*popup, 0));

  // One frame between calls gives each figure a different age. Figure 0 is then the oldest, so the
  // extra Show replaces it and leaves figure 1 with its gain of 6.
  for (int i = 0; i < ExpPopup::COUNT; ++i) {
    popup->Show(6, {static_cast<float>(i), 0, 0});
    Step(1);
  }
  popup->Show(12, {9, 0, 0});
  EXPECT_EQ(Figure(*popup, 0).spriteName, "gain_12");
  EXPECT_NEAR(Figure(*popup, 0).transform().position().x, 9, 1e-4f);
  EXPECT_EQ(Figure(*popup, 1).spriteName, "gain_6");
}

TEST_F(ExpPopupTest, AnAmountWithoutAPictureShowsNothingAndSaysSoOnce) {
  ExpPopup* popup = BuildPopup();
  engine::LogCapture log;
  // Both calls look for the absent gain_5, yet the log may hold a single warning.
  popup->Show(5, {0, 0, 0});
  popup->Show(5, {0, 0, 0});
  for (int i = 0; i < ExpPopup::COUNT; ++i) EXPECT_FALSE(Shown(*popup, i));
  EXPECT_EQ(log.Count("no picture gain_5", engine::LogLevel::Warning), 1);
}

}  // namespace
