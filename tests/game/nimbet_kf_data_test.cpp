/*
 * Checks which animation a creature gets for a level, a pose and a language, and what it falls
 * back to when an asset is absent. Tests register just the assets a case needs, build a scene, ask
 * for a pose and compare the name of the animation on the sprite. Level and language prefix are
 * shared static data read while loading, so they are set before the call that loads. Other tests
 * cover the pick box that food poses shape and the warnings that missing art leaves in the log.
 */
#include "game/nimbet_kf_data.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/log.h"
#include "tests/game/creature_fixture.h"

namespace {

using creature_test::AddAnim;
using creature_test::CreatureTest;
using creature_test::MainPath;
using creature_test::Shown;
using engine::Vector3;

using KfDataTest = CreatureTest;

TEST(NimbetKfData, SetNumberFollowsTheLevelUpToElevenForms) {
  // The set is the level plus one, capped at 11: level 10 gives 11, and so do 11 and 12.
  const int32_t cases[][2] = {{0, 1}, {1, 2}, {7, 8}, {9, 10}, {10, 11}, {11, 11}, {12, 11}};
  for (auto& c : cases) EXPECT_EQ(NimbetKfData::SetNumber(c[0]), c[1]) << "level " << c[0];
}

TEST_F(KfDataTest, TheMainCreatureLoadsTheSetOfItsLevelAndTheFoodsSet) {
  struct Case {
    int32_t level;
    int set;
  };
  for (Case c : {Case{0, 1}, Case{10, 11}, Case{11, 11}, Case{12, 11}}) {
    SCOPED_TRACE(c.level);
    AddMainSet(c.set);
    AddFoodSet();
    BuildScene(1);
    EXPECT_EQ(NimbetKfData::sub_damage->name, "g_1_damage_run_kfa");  // loaded by the main one
    // Set after the scene is built and before Run, which loads the animations for the level it
    // finds. With level 10, stay_1 must then come from set 11.
    Data::level = c.level;
    main_->Run();
    std::string n = std::to_string(c.set);
    EXPECT_EQ(NimbetKfData::stay_1->name, "g_" + n + "_stay_1_run_kfa");
    EXPECT_EQ(NimbetKfData::trans->name, "g_" + n + "_trans_run_kfa");
    // Each case needs a fresh world and fresh assets. The closing SetUp also leaves something for
    // the fixture's own TearDown to take down after the last case.
    TearDown();
    SetUp();
  }
}

TEST_F(KfDataTest, LanguageSuffixFallsBackToThePlainAsset) {
  struct Case {
    const char* prefix;
    bool suffixed_present;
    bool plain_present;
    const char* expected;  // "" for absent
  };
  const Case cases[] = {
      {"_en", false, true, "g_3_walk_run_kfa"},
      {"_en", true, true, "g_3_walk_run_en_kfa"},
      {"_es", true, false, "g_3_walk_run_es_kfa"},
      {"", true, true, "g_3_walk_run_kfa"},  // Japanese names the plain asset both times
      {"_en", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + " " + c.expected);
    // Without this, an asset registered by an earlier case could satisfy a later one that expects
    // none.
    engine::Resources::Reset();
    if (c.suffixed_present) AddAnim(MainPath(3, "walk", c.prefix));
    if (c.plain_present) AddAnim(MainPath(3, "walk"));
    Data::prefix = c.prefix;
    // The name is passed without its ending. The loader tries the prefix plus _kfa first, then
    // _kfa alone, so _en gives g_3_walk_run_en_kfa before g_3_walk_run_kfa.
    auto a = NimbetKfData::LoadAnimation("kfpj/Export/assets/g_3_walk_run");
    EXPECT_EQ(a ? a->name : "", c.expected);
  }
}

TEST_F(KfDataTest, AnAssetOfAnotherTypeIsAbsent) {
  // Registers a string under the path of an animation: the name is found, but the type does not
  // match, and the loader must answer null and log it.
  engine::Resources::Add<std::string>(MainPath(1, "mix"), std::make_shared<std::string>("x"));
  engine::LogCapture log;
  EXPECT_EQ(NimbetKfData::LoadAnimation("kfpj/Export/assets/g_1_mix_run"), nullptr);
  EXPECT_TRUE(log.Contains("another type"));
}

TEST_F(KfDataTest, MissingPosesFallBackForTheMainCreature) {
  AddMainSet(1, {"stay_1", "walk"});  // no second or third idle pose
  AddMainSet(2, {"stay_1", "stay_2", "walk"});
  BuildScene(0);
  KfSprite* s = main_->_sprite.get();
  main_->GetKfStay2();
  EXPECT_EQ(Shown(s), "g_1_stay_1_run_kfa");
  std::set<std::string> seen;
  // The third idle pose may differ from call to call, so the names are gathered over many calls
  // and compared as a set. With set 1 just the first pose can come up; with set 2 both the first
  // and the second must.
  for (int i = 0; i < 60; ++i) {
    main_->GetKfStay3();
    seen.insert(Shown(s));
  }
  EXPECT_EQ(seen, std::set<std::string>{"g_1_stay_1_run_kfa"});

  main_->level = 1;
  // Changing the level does not swap the animations by itself; this call loads set 2 for level 1.
  main_->SetNimbetKfAnimation();
  seen.clear();
  for (int i = 0; i < 60; ++i) {
    main_->GetKfStay3();
    seen.insert(Shown(s));
  }
  EXPECT_EQ(seen, (std::set<std::string>{"g_2_stay_1_run_kfa", "g_2_stay_2_run_kfa"}));
}

TEST_F(KfDataTest, FormsEightAndElevenGlideInTheirFirstIdlePose) {
  for (int set = 1; set <= 11; ++set) AddMainSet(set);
  BuildScene(0);
  for (int32_t level : {0, 6, 7, 8, 10, 12}) {
    main_->level = level;
    main_->SetNimbetKfAnimation();
    main_->GetKfWalk();
    // The choice hangs on the level, not on the set. Levels 10 and 12 both use set 11, yet level
    // 10 glides in stay_1 while level 12 uses the walk pose.
    bool glides = level == 7 || level == 10;
    std::string n = std::to_string(NimbetKfData::SetNumber(level));
    EXPECT_EQ(Shown(main_->_sprite.get()),
              "g_" + n + (glides ? "_stay_1_run_kfa" : "_walk_run_kfa"))
        << "level " << level;
  }
}

TEST_F(KfDataTest, EachFoodPoseShapesThePickBox) {
  AddMainSet(1);
  AddFoodSet();
  BuildScene(1);
  Nimbet* f = foods_[0];
  engine::Transform& box = f->cldr->transform();
  struct Case {
    void (NimbetKfData::*pose)();
    const char* anim;
    Vector3 pos, scale;
  };
  // The order of the rows matters: the damage row expects the position that the down row before it
  // left, -0.1.
  const Case cases[] = {
      {&NimbetKfData::GetKfStay1, "g_1_stay_1_run_kfa", {0, -0.05f, 0}, {1, 1.3f, 0}},
      {&NimbetKfData::GetKfStay2, "g_1_stay_2_run_kfa", {0, -0.05f, 0}, {1, 1.3f, 0}},
      {&NimbetKfData::GetKfStay3, "g_1_stay_3_run_kfa", {0, 0, 0}, {1, 1.4f, 0}},
      {&NimbetKfData::GetKfWalk, "g_1_walk_run_kfa", {0, -0.05f, 0}, {1.2f, 1.3f, 1}},
      {&NimbetKfData::GetKfDown, "g_1_down_run_kfa", {0, -0.1f, 0}, {1.8f, 0.9f, 1}},
      // Thrown: the position stays where the last pose put it, the box shrinks to nothing.
      {&NimbetKfData::GetKfDamage, "g_1_damage_run_kfa", {0, -0.1f, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anim);
    // A callback is put in before every pose, so finding it empty afterwards proves that the pose
    // cleared it.
    f->_sprite->AnimationFinished = [](KfSprite&) {};
    (f->*c.pose)();
    EXPECT_EQ(Shown(f->_sprite.get()), c.anim);
    EXPECT_EQ(box.localPosition, c.pos);
    EXPECT_EQ(box.localScale, c.scale);
    EXPECT_FALSE(f->_sprite->AnimationFinished);
  }
}

TEST_F(KfDataTest, EndingPoseTriesTheLanguageVariantFirstAndKeepsTheCallback) {
  AddMainSet(1);
  AddAnim("kfpj/Export/assets/ending_1_run_en_kfa");
  AddAnim("kfpj/Export/assets/ending_1_run_kfa");
  AddAnim("kfpj/Export/assets/ending_2_run_kfa");
  BuildScene(0);
  Data::prefix = "_en";
  KfSprite* s = main_->_sprite.get();
  // Unlike the food poses, an ending pose must leave this callback in place, even after a second
  // one is set.
  s->AnimationFinished = [](KfSprite&) {};
  main_->GetKfEnding(1);
  EXPECT_EQ(Shown(s), "ending_1_run_en_kfa");
  main_->GetKfEnding(2);
  EXPECT_EQ(Shown(s), "ending_2_run_kfa");
  EXPECT_TRUE(s->AnimationFinished);
  main_->GetKfEnding(3);  // missing: the sprite is left without an animation
  EXPECT_EQ(Shown(s), "");
}

// A form without a second idle pose, a third or a second attack, and poses without a variant
// in the player's language, are how the art is made: nothing is logged. A pose every form has,
// when missing, is.
TEST_F(KfDataTest, PosesLeftOutByDesignAreQuietAndAMissingOneIsNot) {
  AddMainSet(2, {"stay_1", "walk", "attack_1", "mix"});  // no trans: a real fault
  AddAnim("kfpj/Export/assets/ending_2_run_kfa");
  BuildScene(0);
  Data::prefix = "_en";
  // Level 1 selects set 2, the one registered above without its trans animation.
  Data::level = 1;
  engine::LogCapture log;
  main_->Run();
  main_->GetKfEnding(2);
  EXPECT_EQ(Shown(main_->_sprite.get()), "ending_2_run_kfa");
  // The total must be one, so the absent optional poses and language variants add nothing. The
  // lambda runs on failure and prints every captured line, which shows what else was logged.
  EXPECT_EQ(log.Count("resources: not found:", engine::LogLevel::Warning), 1) << [&] {
    std::string all;
    for (const std::string& t : log.texts()) all += t + "\n";
    return all;
  }();
  EXPECT_EQ(log.Count("not found: kfpj/Export/assets/g_2_trans_run_kfa", engine::LogLevel::Warning),
            1);
}

TEST_F(KfDataTest, WithoutAnyAssetsCreaturesStillRun) {
  engine::LogCapture log;
  BuildScene(2);
  RunAll();
  Step(120);
  // With no animation to finish, the throw must still end in DOWN within a second.
  foods_[0]->Damage();
  StepSeconds(1);
  EXPECT_EQ(foods_[0]->state, Nimbet::STATE::DOWN);
  EXPECT_EQ(Shown(main_->_sprite.get()), "");
  // Creatures went on walking for 120 frames, yet the absent asset is reported a single time.
  EXPECT_EQ(log.Count("not found: kfpj/Export/assets/g_1_walk_run_kfa", engine::LogLevel::Warning),
            1);
}

}  // namespace
