#include "game/nimbet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/renderer.h"
#include "game/utils.h"
#include "tests/game/creature_fixture.h"

namespace {

using creature_test::CreatureTest;
using creature_test::kDt;
using creature_test::Shown;
using engine::Vector3;
using STATE = Nimbet::STATE;

class NimbetTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    AddMainSet(1);
    AddFoodSet();
  }
  static bool Visible(Nimbet* n) {
    return n->_sprite->gameObject().GetComponent<engine::Renderer>()->enabled();
  }
  // 1000 samples on one channel at 1000 a second last one second. The first third then ends at
  // about 0.33 s, between the checks made at 0.2 s and 0.4 s.
  static std::shared_ptr<engine::AudioClip> OneSecondClip(const char* name) {
    return std::make_shared<engine::AudioClip>(name, 1000, 1, std::vector<int16_t>(1000));
  }
};

TEST_F(NimbetTest, AStoppedCreatureStaysHiddenAndStill) {
  BuildScene(1);
  Nimbet* f = foods_[0];
  f->_sprite->hFlip = false;
  EXPECT_EQ(f->state, STATE::STAY);
  EXPECT_FALSE(f->running);
  EXPECT_FALSE(Visible(f));
  EXPECT_FALSE(f->IsPickable());
  // A running creature would start about six walks in 1200 frames, so standing still here is not
  // luck.
  Step(1200);  // far more than the 1-in-200 draws need to start a walk
  EXPECT_EQ(f->state, STATE::STAY);
  EXPECT_EQ(f->Position(), (Vector3{-2, -1, 0}));
  EXPECT_EQ(f->transform().localScale, (Vector3{1, 1, 1}));
  EXPECT_FALSE(f->_sprite->hFlip);

  f->Run();
  EXPECT_TRUE(f->running);
  EXPECT_TRUE(Visible(f));
  EXPECT_TRUE(f->IsPickable());
  EXPECT_EQ(f->state, STATE::STAY);
  EXPECT_EQ(Shown(f->_sprite.get()), "g_1_stay_1_run_kfa");  // a food always starts so
  // No frame has passed since Run, so Run itself sets the depth: a tenth of y = -1.
  EXPECT_FLOAT_EQ(f->Position().z, -0.1f);
  f->Stop();
  EXPECT_EQ(f->state, STATE::STAY);
  EXPECT_FALSE(f->running);
  EXPECT_FALSE(Visible(f));
  EXPECT_FALSE(f->IsPickable());
}

TEST_F(NimbetTest, DepthFollowsHeightAndSetsTheScale) {
  struct Case {
    float y;
    Vector3 base;
    float z, scale;
  };
  // Each row fits z = base.z + (y - base.y) / 10 and scale = 0.9 - |z| / 2. For the last row, -1 +
  // (2 + 2) / 10 = -0.6 and 0.9 - 0.3 = 0.6.
  const Case cases[] = {
      {-1, {0, 0, 0}, -0.1f, 0.85f},   {1, {0, 0, 0}, 0.1f, 0.85f}, {-3, {0, 0, 0}, -0.3f, 0.75f},
      {-3, {5, -3, 0.2f}, 0.2f, 0.8f},  // only the base's y and z count
      {2, {0, -2, -1}, -0.6f, 0.6f},
  };
  BuildScene(1);
  Nimbet* f = foods_[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    f->pos_base->transform().localPosition = c.base;
    // The z of 9 must have no effect: depth comes from y and the base alone.
    f->SetPosition({0, c.y, 9});
    EXPECT_FLOAT_EQ(f->GetZ(), c.z);
    f->Run();
    f->state = STATE::DOWN;  // lies still
    Step();
    EXPECT_FLOAT_EQ(f->Position().z, c.z);
    EXPECT_FLOAT_EQ(f->transform().localScale.x, c.scale);
    EXPECT_FLOAT_EQ(f->transform().localScale.y, c.scale);
    EXPECT_FLOAT_EQ(f->transform().localScale.z, 1);
  }
}

TEST_F(NimbetTest, NextTargetStaysInTheAreaWithinSixUnitsUpOrDown) {
  struct Case {
    float top, bottom, y;
  };
  const Case cases[] = {
      {1, -3, -2.9f},  // near the bottom edge
      {1, -3, 0.9f},   // near the top edge
      {10, -10, 0},    // a tall area: the step limit holds
      {10, -10, -8},
  };
  BuildScene(1);
  Nimbet* f = foods_[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    pool_->area_top_l->transform().localPosition = {-3, c.top, 0};
    pool_->area_bottom->transform().localPosition = {0, c.bottom, 0};
    f->SetPosition({1.5f, c.y, 0.25f});
    // The band is the area cut to six units either way. With y = -8 in the tall area it runs from
    // max(-10, -14) = -10 to min(10, -2) = -2.
    float lo = std::max(c.bottom, c.y - 6), hi = std::min(c.top, c.y + 6);
    float min_y = 1e9f, max_y = -1e9f, min_x = 1e9f, max_x = -1e9f;
    // With even draws, the chance that 400 of them all miss a given tenth of the band is far below
    // one in a billion, so the edge checks after the loop do not fail by chance.
    for (int i = 0; i < 400; ++i) {
      Vector3 t = f->GetNextTarget();
      ASSERT_GE(t.y, lo);
      ASSERT_LE(t.y, hi);
      ASSERT_GE(t.x, -3);
      ASSERT_LE(t.x, 3);
      ASSERT_EQ(t.z, 0.25f);
      min_y = std::min(min_y, t.y), max_y = std::max(max_y, t.y);
      min_x = std::min(min_x, t.x), max_x = std::max(max_x, t.x);
    }
    // The whole band is used, across the whole width.
    EXPECT_LT(min_y, lo + 0.1f * (hi - lo));
    EXPECT_GT(max_y, hi - 0.1f * (hi - lo));
    EXPECT_LT(min_x, -2.4f);
    EXPECT_GT(max_x, 2.4f);
  }
}

TEST_F(NimbetTest, FacingFollowsTheTargetAndKeepsItStraightAbove) {
  BuildScene(1);
  Nimbet* f = foods_[0];  // at x = -2
  struct Case {
    bool before;
    float t_x;
    bool after;
  };
  // The flag is true when facing right. Rows with a target to one side start from the opposite
  // facing, so an unchanged flag fails; the two rows at x = -2 must keep what they had.
  const Case cases[] = {{false, -1.9f, true}, {true, -2.1f, false}, {true, -2, true},
                        {false, -2, false},   {false, 5, true},     {true, -7, false}};
  for (const Case& c : cases) {
    f->_sprite->hFlip = c.before;
    f->ChangeDir(c.t_x, 3, 0);
    EXPECT_EQ(f->_sprite->hFlip, c.after) << c.t_x;
  }
}

TEST_F(NimbetTest, AWalkMovesOneUnitASecondWithDepthAndEndsNearTheTarget) {
  BuildScene(1);
  Nimbet* f = foods_[0];
  f->Run();
  // Starts a walk at once instead of waiting for the random draw.
  f->ChangeTarget();
  ASSERT_EQ(f->state, STATE::WALK);
  EXPECT_EQ(Shown(f->_sprite.get()), "g_1_walk_run_kfa");
  Vector3 target = f->target;
  Vector3 prev = f->Position();
  int frames = 0;
  // The frame limit keeps a walk that never arrives from hanging the test.
  while (f->state == STATE::WALK && frames < 2000) {
    Step();
    ++frames;
    Vector3 p = f->Position();
    EXPECT_NEAR(std::hypot(p.x - prev.x, p.y - prev.y), kDt, 2e-3f);
    EXPECT_FLOAT_EQ(p.z, p.y * 0.1f);
    prev = p;
  }
  ASSERT_EQ(f->state, STATE::STAY);
  EXPECT_LT(std::hypot(prev.x - target.x, prev.y - target.y), 0.5f);
  // The walk ends on the first frame closer than 0.5, and one frame covers only kDt, so it cannot
  // stop much nearer. The second kDt is slack.
  EXPECT_GT(std::hypot(prev.x - target.x, prev.y - target.y), 0.5f - 2 * kDt);
}

TEST_F(NimbetTest, AStandingCreatureStartsWalkingNowAndThen) {
  BuildScene(1);
  Nimbet* f = foods_[0];
  f->Run();
  int walks = 0;
  for (int i = 0; i < 20000; ++i) {
    Step();
    if (f->state == STATE::WALK) {
      ++walks;
      // Back to standing, so one walk is counted once and not on each frame it lasts.
      f->SetStayPause();
    }
  }
  // 20000 frames at one in 200 give about 100 walks with a spread of about 10, so the limits of 60
  // and 140 lie four spreads away.
  EXPECT_GT(walks, 100 * 0.6);  // about one in 200 frames
  EXPECT_LT(walks, 100 * 1.4);
}

TEST_F(NimbetTest, DamageThrowsAwayFromTheMainCreatureAndUpward) {
  // The throw goes 0.8 sideways and 0.7 up. A main creature at x = 2 sends the food left to -2.8;
  // one at the food's own x counts as being on its left and sends it right to -1.2.
  struct Case {
    float main_x;
    float target_x;
    bool flip;
  };
  // The food stands at x = -2, y = -1.
  const Case cases[] = {{2, -2.8f, false}, {-2, -1.2f, true}, {-5, -1.2f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.main_x);
    BuildScene(1);
    Nimbet* f = foods_[0];
    RunAll();
    main_->SetPosition({c.main_x, -1, 0});
    f->Damage();
    EXPECT_EQ(f->state, STATE::DAMAGE);
    EXPECT_EQ(Shown(f->_sprite.get()), "g_1_damage_run_kfa");
    EXPECT_FLOAT_EQ(f->target.x, c.target_x);
    EXPECT_FLOAT_EQ(f->target.y, -0.3f);
    EXPECT_FLOAT_EQ(f->target.z, f->Position().z);
    EXPECT_EQ(f->_sprite->hFlip, c.flip);
    // A second blow changes nothing, wherever the main creature is now.
    main_->SetPosition({-c.main_x, -1, 0});
    f->Damage();
    EXPECT_FLOAT_EQ(f->target.x, c.target_x);
    // Each row needs a fresh world. The last SetUp is matched by the TearDown that the test
    // framework runs.
    TearDown();
    SetUp();
  }
}

TEST_F(NimbetTest, AThrowNeverLeavesTheWalkingArea) {
  struct Case {
    Vector3 food;
    float main_x;
    Vector3 target;
  };
  // The area runs from x = -3 to 3 and from y = -3 to 1.
  const Case cases[] = {
      {{-2.5f, 0.6f, 0}, 0, {-3, 1, 0}},    // near the top-left corner: both clamped
      {{2.9f, -1, 0}, 0, {3, -0.3f, 0}},    // near the right edge: only x clamped
      {{0.5f, 0.8f, 0}, 0, {1.3f, 1, 0}},   // near the top: only y clamped
      {{-3, 1, 0}, 0, {-3, 1, 0}},          // in the corner itself: it stays
      {{-1, -2, 0}, 0, {-1.8f, -1.3f, 0}},  // inside: the throw as ever
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.food.x);
    BuildScene(1);
    Nimbet* f = foods_[0];
    RunAll();
    main_->SetPosition({c.main_x, -1, 0});
    f->SetPosition(c.food);
    f->Damage();
    EXPECT_FLOAT_EQ(f->target.x, c.target.x);
    EXPECT_FLOAT_EQ(f->target.y, c.target.y);
    StepUntil([&] { return f->state == STATE::DOWN; });
    EXPECT_EQ(f->state, STATE::DOWN);
    TearDown();
    SetUp();
  }
  // Knocked again and again from the middle, a food lands inside the area every time.
  BuildScene(1);
  Nimbet* f = foods_[0];
  RunAll();
  main_->SetPosition({-2, -2, 0});
  for (int knock = 0; knock < 12; ++knock) {
    SCOPED_TRACE(knock);
    f->state = STATE::STAY;
    f->Damage();
    StepUntil([&] { return f->state == STATE::DOWN; });
    Vector3 p = f->Position();
    EXPECT_GE(p.x, -3);
    EXPECT_LE(p.x, 3);
    EXPECT_LE(p.y, 1);
    EXPECT_GE(p.y, -3);
  }
  EXPECT_GT(f->Position().y, 0.4f);  // it did climb to the top, and stopped there
}

TEST_F(NimbetTest, TheThrowLandsAfterAboutHalfASecondAndTellsThePool) {
  BuildScene(2);
  RunAll();
  Nimbet* f = foods_[1];  // at x = -1; its box is 0.85 wide there
  Step();
  engine::Vector3 aim =
      camera_->WorldToScreenPoint(f->cldr->transform().position() + Vector3{0.3f, 0, 0});
  EXPECT_EQ(Utils::GetRaycastObj(camera_, aim.x, aim.y), f->cldr.get());
  f->Damage();
  Step();
  EXPECT_EQ(Utils::GetRaycastObj(camera_, aim.x, aim.y), nullptr);  // no pick area in the air
  // 1.06 units at one unit a second, landing within 0.5 of the target: about 0.56 s.
  int frames = StepUntil([&] { return f->state == STATE::DOWN; }) + 1;
  EXPECT_GE(frames, 33);
  EXPECT_LE(frames, 35);
  EXPECT_EQ(pool_->food_state[1], NimbetManager::FOOD_STATE::DOWN);
  EXPECT_EQ(pool_->down_count[1], 0);
  EXPECT_EQ(Shown(f->_sprite.get()), "g_1_down_run_kfa");
  EXPECT_EQ(f->cldr->transform().localScale, (Vector3{1.8f, 0.9f, 1}));
  EXPECT_EQ(pool_->food_state[0], NimbetManager::FOOD_STATE::ENABLE);
  Vector3 at = f->Position();
  Step(300);  // it lies still
  EXPECT_EQ(f->Position(), at);
  EXPECT_EQ(f->state, STATE::DOWN);
}

TEST_F(NimbetTest, SoundsPlayOnlyWithSoundOnAndTheFirstThirdIsNotCut) {
  BuildScene(1);
  Nimbet* f = foods_[0];
  f->Run();
  f->clip_attack = OneSecondClip("attack");
  f->clip_pull = OneSecondClip("pull");
  engine::AudioSource* src = f->_audio.get();
  ASSERT_NE(src, nullptr);

  Data::volume_off = Data::YES;
  f->PlayAttack();
  f->PlayPull();
  EXPECT_FALSE(src->isPlaying());

  Data::volume_off = Data::NO;
  f->PlayAttack();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(src->clip(), f->clip_attack);
  Step(12);  // 0.2 s: still in the first third
  f->PlayAttack();
  // The second call was ignored: a restart would have put the time back to 0.
  EXPECT_NEAR(src->time(), 0.2f, 0.02f);
  Step(12);  // 0.4 s: past it, the sound starts again
  f->PlayAttack();
  EXPECT_NEAR(src->time(), 0, 1e-4f);
  // The attack has just restarted and is in its first third, yet the pull replaces it: that
  // protection holds only against another attack.
  f->PlayPull();  // the pull cuts whatever plays
  EXPECT_EQ(src->clip(), f->clip_pull);
  EXPECT_TRUE(src->isPlaying());
}

}  // namespace
