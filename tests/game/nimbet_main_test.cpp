/*
 * Drives the main creature through its whole behaviour: taps become a queue of foods, and it
 * chases each one to knock it down or absorb it, levels up when the gauge fills, and at the last
 * form starts the ending. Tests build a scene, set level and experience, call RunAll, then tap
 * foods and step frames until a state changes. Times are compared in frames with a small
 * tolerance. Creature, pool, gauge, store and the static game data share state, so tests that loop
 * over cases rebuild the fixture between them.
 */
#include "game/nimbet_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/text_mesh.h"
#include "game/manager_link.h"
#include "tests/game/creature_fixture.h"

namespace {

using creature_test::AddAnim;
using creature_test::CreatureTest;
using creature_test::kDt;
using creature_test::Shown;
using engine::Vector3;
using FOOD_STATE = NimbetManager::FOOD_STATE;
using STATE = Nimbet::STATE;

class NimbetMainTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    AddFoodSet();
    // Registers all eleven forms, so a test can start from any level or change it without meeting
    // absent art.
    for (int set = 1; set <= 11; ++set) AddMainSet(set);
  }
  // The queue as slot ids, up to the first empty slot.
  std::vector<int> Queue() const {
    std::vector<int> q;
    for (int i = 0; i < main_->QueueLength(); ++i) q.push_back(main_->next_food[i]->_id);
    return q;
  }
  // Gives -1 when there is no current food, the value the queue cases use for that.
  int Current() const { return main_->current_food ? main_->current_food->_id : -1; }
  // Knocks food i down at once, as the end of its throw does.
  void Fell(int i) {
    foods_[i]->Damage();
    foods_[i]->SetDown();
  }
  // A gauge of 300 frames at 300 frames a second and a text beside it.
  void WithGauge() {
    gauge_->_sprite->SetAnimation(AddAnim("gauge", 299));
    gauge_->_sprite->Speed = 10;
    engine::GameObject* t = world_.CreateObject("exp_text");
    gauge_->exp_text = engine::Ref<engine::TextMesh>(t->AddComponent<engine::TextMesh>());
  }
  // How the background is drawn: its tint from the field's light.
  float BackShade() const { return back_renderer_->tint.r; }
};

// ---- The queue ----

struct QueueOp {
  // The food index matters to Set and Remove alone. DropCurrent is no operation of the creature:
  // it empties the current food by hand and leaves the queue as it is.
  enum Kind { Set, Next, Clear, Remove, DropCurrent } kind;
  int food = 0;
  // Repeats the operation, so {Set, 1, 25} offers food 1 twenty-five times.
  int times = 1;
};

// Runs each list of operations on a fresh scene of four foods and compares the current food, the
// queue and the target with what the row expects.
TEST_F(NimbetMainTest, QueueOperations) {
  using K = QueueOp::Kind;
  struct Case {
    const char* name;
    std::vector<QueueOp> ops;
    int current;
    std::vector<int> queue;
  };
  // Parentheses make twenty entries of 1; braces would make the two entries 20 and 1.
  const std::vector<int> twenty_ones(20, 1);
  // In the row where food 1 is removed, the queue is 1, 2, 1, 3 behind food 0. Both entries of 1
  // go, leaving 2, 3, and food 2 becomes current while it also stays first in line. If the removal
  // empties the queue, the current food stays instead.
  const Case cases[] = {
      {"the first food is taken", {{K::Set, 0}}, 0, {}},
      {"the current food again only refreshes the target", {{K::Set, 0}, {K::Set, 0}}, 0, {}},
      {"others queue in order", {{K::Set, 0}, {K::Set, 1}, {K::Set, 2}}, 0, {1, 2}},
      {"a queued food queues again", {{K::Set, 0}, {K::Set, 1}, {K::Set, 1}}, 0, {1, 1}},
      {"no current food but a queue: queued, not taken",
       {{K::Set, 0}, {K::Set, 1}, {K::DropCurrent}, {K::Set, 2}},
       -1,
       {1, 2}},
      {"twenty slots at most", {{K::Set, 0}, {K::Set, 1, 25}}, 0, twenty_ones},
      {"next moves forward", {{K::Set, 0}, {K::Set, 1}, {K::Set, 2}, {K::Next}}, 1, {2}},
      {"next empties the queue",
       {{K::Set, 0}, {K::Set, 1}, {K::Set, 2}, {K::Next}, {K::Next}},
       2,
       {}},
      {"next on an empty queue leaves no current food", {{K::Set, 0}, {K::Next}}, -1, {}},
      {"clear", {{K::Set, 0}, {K::Set, 1}, {K::Set, 2}, {K::Clear}}, -1, {}},
      {"remove takes every entry out and the first in line becomes current",
       {{K::Set, 0}, {K::Set, 1}, {K::Set, 2}, {K::Set, 1}, {K::Set, 3}, {K::Remove, 1}},
       2,
       {2, 3}},
      {"remove of a food not queued changes nothing",
       {{K::Set, 0}, {K::Set, 1}, {K::Remove, 3}},
       0,
       {1}},
      {"remove does not look at the current food",
       {{K::Set, 0}, {K::Set, 1}, {K::Remove, 0}},
       0,
       {1}},
      {"remove of the whole queue keeps the current food",
       {{K::Set, 0}, {K::Set, 1, 3}, {K::Remove, 1}},
       0,
       {}},
      {"remove of a full queue's one food",
       {{K::Set, 0}, {K::Set, 1, 20}, {K::Set, 2}, {K::Remove, 1}},
       0,
       {}},
      {"remove with no current food and an emptied queue",
       {{K::Set, 0}, {K::Set, 1}, {K::DropCurrent}, {K::Remove, 1}},
       -1,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildScene(4);
    RunAll();
    for (const QueueOp& op : c.ops)
      for (int n = 0; n < op.times; ++n) switch (op.kind) {
          case K::Set:
            main_->SetAttackFood(foods_[op.food]);
            break;
          case K::Next:
            main_->SetNextAttackFood();
            break;
          case K::Clear:
            main_->ClearNextAttackFood();
            break;
          case K::Remove:
            main_->RemoveNextAttackFood(op.food);
            break;
          case K::DropCurrent:
            main_->current_food.reset();
            break;
        }
    EXPECT_EQ(Current(), c.current);
    EXPECT_EQ(Queue(), c.queue);
    // The length is counted up to the first empty slot, so a food left behind a gap would go
    // unnoticed by the checks above and could come back once the queue grows over it.
    for (int i = main_->QueueLength(); i < Data::NIMBET_FOOD_MAX; ++i)
      EXPECT_FALSE(main_->next_food[i]) << "slot " << i << " behind the end";
    // The target is compared just when there is a current food to compare it with.
    if (c.current >= 0) {
      EXPECT_EQ(main_->target, foods_[c.current]->Position());
    }
    TearDown();
    SetUp();
  }
}

TEST_F(NimbetMainTest, SetAttackFoodReportsWhetherItTookTheFood) {
  BuildScene(2);
  RunAll();
  // True means the food became the current one. A refresh of the current food and a food put in
  // the queue both answer false, so false does not mean that the tap was lost.
  EXPECT_TRUE(main_->SetAttackFood(foods_[0]));
  EXPECT_FALSE(main_->SetAttackFood(foods_[0]));
  EXPECT_FALSE(main_->SetAttackFood(foods_[1]));
  // False for a food that waits in the queue, which is what refuses a second tap on it.
  EXPECT_FALSE(main_->CheckAttackFood(foods_[1]));
  EXPECT_TRUE(main_->CheckAttackFood(foods_[0]));  // the current food is not looked at
}

TEST_F(NimbetMainTest, TapsAreRefusedByStates) {
  enum Tap { Attack, Mix };
  struct Case {
    Tap tap;
    STATE main, food;
    bool queued;
    bool accepted;
  };
  // Each row gives the tap, the states of creature and food, whether the food is queued already,
  // and the answer. A queued food refuses another attack but accepts another mix.
  const Case cases[] = {
      {Attack, STATE::STAY, STATE::STAY, false, true},
      {Attack, STATE::WALK, STATE::WALK, false, true},
      {Attack, STATE::ATTACK, STATE::STAY, false, true},
      {Attack, STATE::STAY, STATE::DAMAGE, false, false},
      {Attack, STATE::STAY, STATE::DOWN, false, false},
      {Attack, STATE::MIX, STATE::STAY, false, false},
      {Attack, STATE::LEVEL_UP, STATE::STAY, false, false},
      {Attack, STATE::ATTACK, STATE::STAY, true, false},
      {Mix, STATE::STAY, STATE::DOWN, false, true},
      {Mix, STATE::WALK, STATE::DOWN, false, true},
      {Mix, STATE::MIX, STATE::DOWN, true, true},  // queued again
      {Mix, STATE::ATTACK, STATE::DOWN, false, false},
      {Mix, STATE::LEVEL_UP, STATE::DOWN, false, false},
      {Mix, STATE::STAY, STATE::DAMAGE, false, false},
      {Mix, STATE::STAY, STATE::MIX, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tap << " main " << int(c.main) << " food " << int(c.food));
    BuildScene(2);
    RunAll();
    if (c.queued) {
      main_->SetAttackFood(foods_[0]);
      // Food 0 takes the place of the current food, so that food 1 lands in the queue.
      main_->SetAttackFood(foods_[1]);
    }
    // States are written directly, after the queue is filled, so the tap meets exactly the pair
    // that the row names.
    main_->state = c.main;
    foods_[1]->state = c.food;
    bool got = c.tap == Attack ? main_->Attack(foods_[1]) : main_->Mix(foods_[1]);
    EXPECT_EQ(got, c.accepted);
    // A refused tap must leave the creature's state as it was, not merely answer false.
    STATE expected = c.accepted ? (c.tap == Attack ? STATE::ATTACK : STATE::MIX) : c.main;
    EXPECT_EQ(main_->state, expected);
    TearDown();
    SetUp();
  }
}

// ---- Attack ----

TEST_F(NimbetMainTest, AttackChasesKnocksDownAndWandersAgain) {
  struct Case {
    int32_t level;
    bool second_attack;
    // Zero stands for the form at level 0 without a second attack, where the throw follows on the
    // next frame.
    float to_damage;  // seconds from reaching the food to its throw
  };
  const Case cases[] = {
      {0, true, 0.2f}, {0, false, 0}, {7, true, 0.6f}, {7, false, 0.3f}, {9, true, 0.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << " " << c.second_attack);
    int set = NimbetKfData::SetNumber(c.level);
    // Replaces the animation with a string under the same path. The loader treats an asset of
    // another type as absent, so this form has no second attack.
    if (!c.second_attack)
      engine::Resources::Add<std::string>(creature_test::MainPath(set, "attack_2"),
                                          std::make_shared<std::string>("not an animation"));
    BuildScene(1);
    // Set before RunAll, which starts the creature and makes it load the set for this level.
    Data::level = c.level;
    RunAll();
    Nimbet* f = foods_[0];  // 4 units to the left of the main creature
    ASSERT_TRUE(main_->Attack(f));
    // The food leaves both the queue and the current slot at the moment it is reached, so this
    // condition marks the arrival. The creature stops a unit short of the food, which is why it
    // covers 3 of the 4 units.
    int reach = StepUntil([&] { return main_->QueueLength() == 0 && !main_->current_food; });
    // 3 units at 20 a second.
    EXPECT_NEAR(reach, 9, 1);
    std::string n = std::to_string(set);
    EXPECT_EQ(Shown(main_->_sprite.get()),
              "g_" + n + (c.second_attack ? "_attack_2_run_kfa" : "_attack_1_run_kfa"));
    EXPECT_FALSE(main_->_sprite->hFlip);  // facing left, toward the food
    int thrown = StepUntil([&] { return f->state == STATE::DAMAGE; });
    // One more frame is allowed for the change to be seen. For 0.2 s, which is 12 frames at 60 a
    // second, the expected count is 13, and 12 to 14 pass.
    EXPECT_NEAR(thrown * kDt, c.to_damage + kDt, 1.5f * kDt);
    EXPECT_EQ(Shown(main_->_sprite.get()), "g_" + n + "_attack_1_run_kfa");
    EXPECT_EQ(main_->_sprite->PlayCount, 1);
    // Counted from the throw, not from the tap. By the time the creature wanders again, the food
    // has landed and the pool has marked it as down.
    int wander = StepUntil([&] { return main_->state == STATE::WALK; });
    EXPECT_NEAR(wander * kDt, 0.6f, 1.5f * kDt);
    EXPECT_EQ(f->state, STATE::DOWN);
    EXPECT_EQ(pool_->food_state[0], FOOD_STATE::DOWN);
    TearDown();
    SetUp();
  }
}

TEST_F(NimbetMainTest, TapsInARowAreServedInOrder) {
  BuildScene(3);
  RunAll();
  EXPECT_TRUE(main_->Attack(foods_[2]));
  EXPECT_TRUE(main_->Attack(foods_[0]));
  EXPECT_TRUE(main_->Attack(foods_[1]));
  // Food 0 is waiting in the queue behind food 2, so this tap adds no second entry.
  EXPECT_FALSE(main_->Attack(foods_[0]));  // already queued
  std::vector<int> order;
  for (int i = 0; i < 600 && order.size() < 3; ++i) {
    Step();
    // A thrown food soon goes on to DOWN, so the states are polled after every frame and a food is
    // noted when first seen in DAMAGE. The limit of 600 frames ends the loop if one is never
    // thrown.
    for (int k = 0; k < 3; ++k)
      if (foods_[k]->state == STATE::DAMAGE &&
          std::find(order.begin(), order.end(), k) == order.end())
        order.push_back(k);
  }
  EXPECT_EQ(order, (std::vector<int>{2, 0, 1}));
  StepSeconds(1.5f);
  for (Nimbet* f : foods_) EXPECT_EQ(f->state, STATE::DOWN);
  EXPECT_EQ(main_->state, STATE::WALK);
}

// ---- Absorb ----

TEST_F(NimbetMainTest, AbsorbJumpsOntoTheFoodChargesItAndCountsTheExperience) {
  BuildScene(2);
  WithGauge();
  RunAll();
  Fell(0);
  // Kept before the tap, because the jump must land the creature exactly here.
  Vector3 at = foods_[0]->Position();
  // Goes through the pool's touch handling, as opposed to the direct Mix calls of later tests.
  ASSERT_TRUE(pool_->TouchFoodNimbet(&foods_[0]->gameObject()));
  EXPECT_EQ(main_->state, STATE::MIX);
  int jumped = StepUntil([&] { return foods_[0]->state == STATE::MIX; });
  EXPECT_NEAR(jumped, 9, 1);
  EXPECT_EQ(main_->Position(), at);
  EXPECT_EQ(Shown(main_->_sprite.get()), "g_1_mix_run_kfa");
  EXPECT_FALSE(foods_[0]->running);
  EXPECT_FALSE(foods_[0]->IsPickable());
  // Landing counts nothing yet. The experience, the total and the charge come together when the
  // mix pose ends, about 0.6 s later.
  EXPECT_EQ(Data::exp, 0);
  int charged = StepUntil([&] { return pool_->food_state[0] == FOOD_STATE::CHARGE; });
  EXPECT_NEAR(charged * kDt, 0.6f, 1.5f * kDt);
  EXPECT_EQ(Data::exp, 3);
  EXPECT_EQ(Data::total_nimbet_count, 1);
  EXPECT_EQ(main_->state, STATE::WALK);
  EXPECT_EQ(gauge_->exp_text->text, "3/30");
  // The start of the charge must be stored under the food's slot.
  EXPECT_FALSE(store_->GetString("FOOD_CHARGE_TIME_0").empty());
  // The gauge runs to its new value over several frames, so its frame is read after giving it time
  // to arrive.
  Step(60);
  EXPECT_EQ(gauge_->_sprite->_animeFrame, 30);  // 3 x 300 / 30
}

TEST_F(NimbetMainTest, AFallenFoodHeldRepeatedlyIsAbsorbedOnce) {
  BuildScene(2);
  RunAll();
  Fell(0);
  Fell(1);
  ASSERT_TRUE(main_->Mix(foods_[0]));
  // A finger held on the other fallen food queues it on every frame until the queue is full.
  for (int i = 0; i < 25; ++i) {
    EXPECT_TRUE(main_->Mix(foods_[1]));
    Step();
  }
  // All 25 taps were accepted, yet the queue holds 20 entries: Mix answers true even when there is
  // no slot left.
  EXPECT_EQ(Queue(), std::vector<int>(20, 1));
  int done = StepUntil([&] { return main_->state == STATE::WALK; });
  ASSERT_GT(done, 0);
  // Food 0 and food 1 count once each, 3 experience apiece. The other nineteen entries of food 1
  // must vanish with its absorption; otherwise the total would rise again or the creature would
  // keep jumping.
  EXPECT_EQ(Data::total_nimbet_count, 2);
  EXPECT_EQ(Data::exp, 6);
  EXPECT_EQ(main_->QueueLength(), 0);
  EXPECT_FALSE(main_->current_food);
  EXPECT_EQ(pool_->food_state[0], FOOD_STATE::CHARGE);
  EXPECT_EQ(pool_->food_state[1], FOOD_STATE::CHARGE);
}

TEST_F(NimbetMainTest, AQueuedFoodGettingUpDoesNotStopTheApproach) {
  BuildScene(3);
  RunAll();
  Fell(0);
  Fell(2);
  ASSERT_TRUE(main_->Mix(foods_[0]));  // 4 units away
  ASSERT_TRUE(main_->Mix(foods_[2]));
  EXPECT_EQ(Queue(), std::vector<int>{2});
  Step();
  // These four calls stand in for the pool's own steps. The removal empties the queue, and that
  // must leave food 0 as the current one, so the approach goes on.
  foods_[2]->Stop();  // the pool lets it get up: it leaves the queue
  pool_->food_state[2] = FOOD_STATE::ENABLE;
  main_->RemoveNextAttackFood(2);
  foods_[2]->Run();
  EXPECT_EQ(Current(), 0);
  StepSeconds(1.5f);
  // One absorption, food 0's, since food 2 stood up before its turn.
  EXPECT_EQ(Data::total_nimbet_count, 1);
  EXPECT_EQ(pool_->food_state[0], FOOD_STATE::CHARGE);
  EXPECT_EQ(main_->state, STATE::WALK);
  EXPECT_TRUE(main_->Attack(foods_[1]));  // taps on standing foods are served again
}

TEST_F(NimbetMainTest, AFoodThatGotUpIsSkipped) {
  BuildScene(2);
  RunAll();
  Fell(0);
  ASSERT_TRUE(main_->Mix(foods_[0]));
  // Here the food that gets up is the current one, not one in the queue. The creature arrives,
  // finds it standing, counts nothing and returns to wandering with no current food.
  foods_[0]->Stop();  // the pool lets it get up before the main creature arrives
  foods_[0]->Run();
  // The jump takes about 9 frames, so 20 leave room for the arrival and for what follows it.
  Step(20);
  EXPECT_EQ(Data::total_nimbet_count, 0);
  EXPECT_EQ(main_->state, STATE::WALK);
  EXPECT_FALSE(main_->current_food);
}

// ---- Level-up ----

struct Change {
  // Serves two lists: the camera and animation changes as they are observed, and samples of the
  // light, where the name stays empty.
  float t;  // seconds after the level-up began
  std::string what;
  float value;
};

// The field darkens from 1 to 0.4 in an even fade over the 0.6 s from the first second on, and
// lightens back the same way once the transformation has played; a frame never jumps.
TEST_F(NimbetMainTest, LevelUpDimsTransformsAndZoomsOutAtLevelEight) {
  BuildScene(1);
  WithGauge();
  // The creature starts at level 7 and so loads set 8. After the level is raised it must still
  // show g_8 art, because the old form plays the transformation and the new one appears when it
  // ends.
  Data::level = 7;
  RunAll();
  // Fills the gauge, so the check at the end can tell that the level-up emptied it.
  gauge_->SetGauge(299, true, false);
  Data::level = 8;  // the pool has raised the level already
  main_->LevelUp();
  EXPECT_EQ(main_->state, STATE::LEVEL_UP);
  EXPECT_EQ(Shown(main_->_sprite.get()), "g_8_stay_1_run_kfa");
  EXPECT_FALSE(main_->Attack(foods_[0]));
  std::vector<Change> seen;
  // Entry 0 is the shade before the first step, so entry i is the shade after i frames and a time
  // can be turned straight into an index.
  std::vector<float> shades = {BackShade()};
  float size = camera_->orthographicSize;
  std::string anim = Shown(main_->_sprite.get());
  // The whole sequence lasts 8.3 s, about 498 frames, so the limit of 600 is reached just when the
  // level-up does not end.
  for (int i = 1; i <= 600 && main_->state == STATE::LEVEL_UP; ++i) {
    Step();
    float t = static_cast<float>(i) * kDt;
    shades.push_back(BackShade());
    if (camera_->orthographicSize != size)
      seen.push_back({t, "camera", size = camera_->orthographicSize});
    if (Shown(main_->_sprite.get()) != anim) {
      anim = Shown(main_->_sprite.get());
      // Other animation changes update the name being watched but are not recorded.
      if (anim == "g_8_trans_run_kfa") seen.push_back({t, "trans", 0});
    }
  }
  // The camera widens in five steps of 0.2, a tenth of a second apart, from 4.0 to 5.0. The
  // transformation waits for the last of them and begins at 2.9 s.
  const std::vector<Change> expected = {
      {2.4f, "camera", 4.2f}, {2.5f, "camera", 4.4f}, {2.6f, "camera", 4.6f},
      {2.7f, "camera", 4.8f}, {2.8f, "camera", 5.0f}, {2.9f, "trans", 0},
  };
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].what, expected[i].what);
    EXPECT_NEAR(seen[i].t, expected[i].t, 1.5f * kDt);
    EXPECT_NEAR(seen[i].value, expected[i].value, 1e-5f);
  }
  // The fade loses 0.6 in 0.6 s from 1.0 s on, so 1.1 s gives 0.9 and 1.4 s gives 0.6. It climbs
  // back from 6.9 s, passing 0.7 at 7.2 s and reaching 1 at 7.5 s.
  const std::vector<Change> light = {
      {0.5f, "", 1.0f}, {1.0f, "", 1.0f}, {1.1f, "", 0.9f}, {1.2f, "", 0.8f},
      {1.4f, "", 0.6f}, {1.6f, "", 0.4f}, {2.0f, "", 0.4f}, {6.9f, "", 0.4f},
      {7.2f, "", 0.7f}, {7.5f, "", 1.0f}, {8.0f, "", 1.0f},
  };
  for (const Change& c : light) {
    SCOPED_TRACE(c.t);
    // Rounded, not truncated: 1.1 s is frame 66, and a quotient a hair below that would otherwise
    // read frame 65.
    auto frame = static_cast<size_t>(std::lround(c.t / kDt));
    ASSERT_LT(frame, shades.size());
    EXPECT_NEAR(shades[frame], c.value, 0.02f);
  }
  // An even fade moves 0.6 / 36, about 0.0167 a frame, which equals 0.2 / 12. A larger difference
  // is a visible jump that the samples above could miss.
  for (size_t i = 1; i < shades.size(); ++i)
    EXPECT_LE(std::fabs(shades[i] - shades[i - 1]), 0.2f / 12 + 1e-4f) << "a step at frame " << i;
  // 1 + 0.4 + 1 + 0.5 + 4 + 0.4 + 1 seconds in all; then the new form wanders.
  EXPECT_EQ(main_->state, STATE::WALK);
  EXPECT_EQ(main_->level, 8);
  EXPECT_EQ(Shown(main_->_sprite.get()), "g_9_walk_run_kfa");
  EXPECT_EQ(gauge_->exp_text->text, "0/600");
  Step(10);
  EXPECT_EQ(gauge_->_sprite->_animeFrame, 0);  // the full gauge ran back
  EXPECT_EQ(gauge_->_sprite->PlayDirection(), KfAnimePlayDirection::Forward);
}

TEST_F(NimbetMainTest, CameraOutsideLevelEightIsSetAtOnce) {
  struct Case {
    int32_t old_level, new_level;
    float before, after;
  };
  // Each row starts from a camera size set by hand. Reaching level 3 must bring 5 down to 4, and
  // reaching level 9 must raise 4 to 5, so the size is really set, not left over; the other rows
  // check that a right size stays.
  const Case cases[] = {{2, 3, 5, 4}, {6, 7, 4, 4}, {8, 9, 4, 5}, {9, 10, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.new_level);
    BuildScene(1);
    Data::level = c.old_level;
    RunAll();
    camera_->orthographicSize = c.before;
    Data::level = c.new_level;
    main_->LevelUp();
    // At 2.4 s the dimming part is over. Without the stepwise zoom of level 8, the new size and
    // the transformation must both be there at once, not half a second later.
    StepSeconds(2.45f);  // just past the dimming
    EXPECT_EQ(camera_->orthographicSize, c.after);
    EXPECT_EQ(Shown(main_->_sprite.get()),
              "g_" + std::to_string(NimbetKfData::SetNumber(c.old_level)) + "_trans_run_kfa");
    TearDown();
    SetUp();
  }
}

TEST_F(NimbetMainTest, AnAbsorptionThatFillsTheGaugeStartsTheTransformation) {
  BuildScene(2);
  WithGauge();
  Data::level = 0;
  // One absorption gives 3, so 27 becomes 30 and fills the gauge of level 0.
  Data::exp = 27;
  RunAll();
  Fell(0);
  main_->Mix(foods_[0]);
  Fell(1);
  main_->Mix(foods_[1]);  // queued behind; the transformation drops it
  StepUntil([&] { return main_->state == STATE::LEVEL_UP; });
  EXPECT_EQ(Data::level, 1);
  // The gauge still shows the old level as full, although Data::level has gone up already.
  EXPECT_EQ(gauge_->exp_text->text, "30/30");
  EXPECT_FALSE(main_->Mix(foods_[1]));
  StepUntil([&] { return main_->state != STATE::LEVEL_UP; });
  EXPECT_EQ(main_->state, STATE::WALK);
  EXPECT_EQ(main_->QueueLength(), 0);
  // Food 1 was queued but not absorbed: the total stays at 1 and its entry is gone.
  EXPECT_EQ(Data::total_nimbet_count, 1);
  EXPECT_EQ(Shown(main_->_sprite.get()), "g_2_walk_run_kfa");
}

// Starts the ending as the scene manager does: its first step saves the first phase.
class EndingStarter : public ManagerLink {
 public:
  void StartEnding() override {
    // Lets the test step until the ending has begun and stop in that frame.
    ++started;
    Data::SaveEndingState(Data::ENDING::PHASE_1);
  }
  void HideRewardIcon() override {}
  void CloseRewardDialog() override {}
  void LoadVideo() override {}
  int started = 0;
};

// The absorption that reaches the last form and the ending it starts are saved in one flush:
// no kill can leave the last form without its ending (nor a food charged for an absorption
// that counted nothing).
TEST_F(NimbetMainTest, TheAbsorptionThatStartsTheEndingIsSavedInOneFlush) {
  BuildScene(2);
  auto* starter = world_.CreateObject("manager")->AddComponent<EndingStarter>();
  game_main_->m = engine::Ref<ManagerLink>(starter);
  Data::level = 10;
  // The 3 experience of one absorption carries this past the limit and on to level 11, which
  // starts the ending.
  Data::exp = 599;
  RunAll();
  Fell(0);
  main_->Mix(foods_[0]);
  // Taken after the tap, so just the flushes made by the absorption and the ending count toward
  // the difference.
  int flushes = store_->flush_count();
  StepUntil([&] { return starter->started > 0; });
  EXPECT_EQ(store_->flush_count(), flushes + 1);
  // Reads what was flushed, not the values in memory. A key that was set but not yet committed
  // would fail here.
  const auto& saved = store_->committed();
  EXPECT_EQ(saved.at("NIMBET_LEVEL"), engine::StoreValue(11));
  EXPECT_EQ(saved.at("ENDING_PHASE"), engine::StoreValue(1));
  EXPECT_EQ(saved.at("TOTAL_NIMBET_COUNT"), engine::StoreValue(1));
  EXPECT_EQ(saved.count("FOOD_CHARGE_TIME_0"), 1u);
}

// ---- Ending and the jump sound ----

TEST_F(NimbetMainTest, EndingPosesStandAtTheEndingPoint) {
  AddAnim("kfpj/Export/assets/ending_1_run_kfa", 59);
  AddAnim("kfpj/Export/assets/ending_2_run_kfa", 59);
  BuildScene(1);
  RunAll();
  struct Case {
    int32_t n;
    // 1 plays the pose a single time, 0 repeats it without end.
    int32_t play_count;
  };
  for (Case c : {Case{1, 1}, Case{2, 0}}) {
    // Moves and flips the creature first, so Ending has to put the position and the facing right
    // itself. For the second pose this also undoes what the first one set.
    main_->SetPosition({2, -1, 0});
    main_->_sprite->hFlip = true;
    main_->Ending(c.n);
    EXPECT_EQ(main_->state, STATE::ENDING);
    EXPECT_EQ(main_->Position().x, 0);
    EXPECT_EQ(main_->Position().y, -2);
    EXPECT_EQ(Shown(main_->_sprite.get()), "ending_" + std::to_string(c.n) + "_run_kfa");
    EXPECT_FALSE(main_->_sprite->hFlip);
    EXPECT_EQ(main_->_sprite->_animeFrame, 0);
    EXPECT_EQ(main_->_sprite->PlayCount, c.play_count);
    EXPECT_TRUE(main_->_sprite->IsPlaying());
    Vector3 at = main_->Position();
    Step(120);
    EXPECT_EQ(main_->Position(), at);  // in the ending it only rescales
    // After 120 frames the pose that plays once has stopped, while the repeating one is still
    // running.
    EXPECT_EQ(main_->_sprite->IsPlaying(), c.play_count == 0);
  }
}

TEST_F(NimbetMainTest, JumpSoundPlaysOverAnythingWhateverTheSoundSetting) {
  engine::Resources::Add<engine::AudioClip>(
      "se/jump", std::make_shared<engine::AudioClip>("jump", 1000, 1, std::vector<int16_t>(500)));
  BuildScene(0);
  RunAll();
  ASSERT_TRUE(main_->jump_clip);
  EXPECT_NE(main_->jump_clip, engine::Resources::Load<engine::AudioClip>("se/jump"));  // a copy
  // The sound is switched off here, and the jump must be heard all the same.
  Data::volume_off = Data::YES;
  main_->JumpSe();
  // Called again with no frame between, so a count of 2 means that the second sound did not cut
  // the first one off.
  main_->JumpSe();
  EXPECT_EQ(main_->_audio->oneShotCount(), 2);
}

}  // namespace
