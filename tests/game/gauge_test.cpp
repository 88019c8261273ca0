/*
 * Checks how the gauge turns experience into a frame of its animation and brings the sprite there:
 * by a forward run, a reverse run or a direct jump. Forward runs stop at a target frame that can
 * still be moved, while a reverse run relies on the sprite's end callback to finish. The fixture
 * leaves the sprite paused at frame 0, so each test starts from a known position.
 */
#include "game/gauge.h"

#include <gtest/gtest.h>

#include "engine/ui/text_mesh.h"
#include "tests/game/creature_fixture.h"

namespace {

using creature_test::AddAnim;
using creature_test::CreatureTest;
using Dir = KfAnimePlayDirection;

class GaugeTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    BuildScene(0);
    // 300 frames at 120 a second: a full run takes 2.5 s.
    sprite_ = gauge_->_sprite.get();
    sprite_->SetAnimation(AddAnim("gauge", 299));
    sprite_->Speed = 4;
    engine::GameObject* t = world_.CreateObject("exp_text");
    gauge_->exp_text = engine::Ref<engine::TextMesh>(t->AddComponent<engine::TextMesh>());
    gauge_->SetGauge(0, true, false);
    sprite_->Pause();
  }
  KfSprite* sprite_ = nullptr;
};

TEST_F(GaugeTest, FindsItsSpriteAndHasThreeHundredFrames) {
  EXPECT_NE(sprite_, nullptr);
  EXPECT_EQ(gauge_->max, 300);
}

TEST_F(GaugeTest, FrameForExperience) {
  struct Case {
    int32_t exp, need, frame;
  };
  // The frame is 300 x exp / need, rounded down: 599 of 600 gives 299.5 and so 299, and 1 of 600
  // gives 0.
  const Case cases[] = {{12, 30, 120}, {27, 30, 270},   {0, 30, 0},      {7, 60, 35},
                        {1, 600, 0},   {599, 600, 299}, {199, 200, 298}, {33, 100, 99}};
  for (const Case& c : cases)
    EXPECT_EQ(gauge_->FrameFor(c.exp, c.need), c.frame) << c.exp << "/" << c.need;
}

TEST_F(GaugeTest, ForwardRunsStopAtTheGivenFrame) {
  gauge_->SetGauge(120, false, false);
  EXPECT_TRUE(sprite_->IsPlaying());
  Step(30);
  // Thirty steps of 1/60 s at 120 frames a second make 60 frames, give or take one.
  EXPECT_NEAR(sprite_->_animeFrame, 60, 1);  // on its way
  Step(60);
  EXPECT_EQ(sprite_->_animeFrame, 120);
  EXPECT_FALSE(sprite_->IsPlaying());
  gauge_->SetGauge(150, false, false);  // from where it stands
  Step(5);
  EXPECT_GT(sprite_->_animeFrame, 120);
  gauge_->SetGauge(200, false, false);  // while running: only the stopping frame moves
  Step(120);
  EXPECT_EQ(sprite_->_animeFrame, 200);
  EXPECT_EQ(sprite_->PlayDirection(), Dir::Forward);
}

TEST_F(GaugeTest, ReverseRunEndsAtTheFrameAndTurnsForwardAgain) {
  gauge_->SetGauge(299, true, false);
  gauge_->SetGauge(0, false, true);
  EXPECT_EQ(sprite_->PlayDirection(), Dir::Reverse);
  EXPECT_EQ(sprite_->_animeFrame, 299);  // the current frame is kept
  // This callback ends the reverse run. It has to be gone afterwards, or it would act on later
  // forward runs too.
  EXPECT_TRUE(sprite_->AnimationFinished);
  // Three steps cover 299 frames, so the reverse run is far faster than the two frames a step of a
  // forward run.
  Step(3);
  EXPECT_EQ(sprite_->_animeFrame, 0);
  EXPECT_EQ(sprite_->PlayDirection(), Dir::Forward);
  EXPECT_FALSE(sprite_->AnimationFinished);
  gauge_->SetGauge(30, false, false);
  Step(60);
  EXPECT_EQ(sprite_->_animeFrame, 30);
}

TEST_F(GaugeTest, ImmediateJumpsWithoutPlaying) {
  // Stands for a callback left by an unfinished run, which a jump has to drop.
  sprite_->AnimationFinished = [](KfSprite&) {};
  gauge_->SetGauge(77, true, false);
  EXPECT_EQ(sprite_->_animeFrame, 77);
  EXPECT_FALSE(sprite_->AnimationFinished);
  EXPECT_FALSE(sprite_->IsPlaying());
}

TEST_F(GaugeTest, TextShowsExperienceOrDashesAtTheLastForm) {
  struct Case {
    int32_t level, exp, need;
    const char* text;
  };
  // The level alone decides on the dashes: 11 still shows numbers, 12 hides them whatever the
  // experience.
  const Case cases[] = {
      {0, 12, 30, "12/30"}, {10, 600, 600, "600/600"}, {11, 0, 600, "0/600"}, {12, 5, 600, "-/-"}};
  for (const Case& c : cases) {
    Data::level = c.level;
    gauge_->SetExpText(c.exp, c.need);
    EXPECT_EQ(gauge_->exp_text->text, c.text);
  }
}

}  // namespace
