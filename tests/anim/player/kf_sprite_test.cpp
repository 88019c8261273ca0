/*
 * Drives KfSprite through fixed time steps and checks where its frame lands, when a play counts as
 * finished, and what becomes of parts, mesh, nodes and materials when the animation changes or the
 * object goes. A typical test builds a small animation with OnePart or AnimBuilder, hands it to
 * MakeSprite and moves time with Step, or with the world's RunFrame where Start matters. Several
 * tests write _animeFrame or _endAnimeFrame directly, which skips the range checks of the setters.
 * Frames are fractional: 0.25 s at 10 fps moves the sprite 2.5 frames.
 */
#include "anim/player/kf_sprite.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/play_mode.h"
#include "engine/render/mesh_filter.h"
#include "engine/resources/resources.h"
#include "tests/anim/player/kf_sprite_fixture.h"

namespace {

using kf_test::AnimBuilder;
using kf_test::OnePart;
using D = KfAnimePlayDirection;

class KfSpriteTest : public kf_test::SpriteTest {};

// One row of the playback table. All of dts run before anything is compared, so finishedCalls is
// the total over the steps, and playing == false also demands that IsAnimationFinished() is true.
struct StepCase {
  const char* name;
  D dir;
  int32_t playCount;
  std::vector<float> dts;  // frame times of the steps, seconds (10 fps: 0.1 s per frame)
  float from;              // _animeFrame before the first step (after the direction is set)
  float frame;             // expected frame after the steps
  bool playing;
  int finishedCalls;
};

// Range 0..9 at 10 fps, speed 1.
TEST_F(KfSpriteTest, AdvanceWrapsBouncesAndCountsPlays) {
  // The range 0..9 is ten frames long, since frame 9 lasts until 10. Forward from 9 by 2.5 gives
  // 11.5, which wraps to 1.5; 23.5 loses two lengths and leaves 3.5; reverse from 0 by 0.5 gives
  // -0.5, which wraps to 9.5. A round trip turns at 10 but counts back from 9: 10.5 is 0.5 over,
  // so it lands on 8.5, while at the start -0.5 becomes 0.5. A one-way pass that uses up its count
  // stops on 9 or 0; a finished round trip keeps its turned frame, 0.5.
  const StepCase cases[] = {
      {"forward wraps the overshoot", D::Forward, 0, {0.25f}, 9, 1.5f, true, 0},
      {"forward play count stops at the end", D::Forward, 1, {0.25f}, 9, 9, false, 1},
      {"forward inside the range", D::Forward, 1, {0.25f}, 3, 5.5f, true, 0},
      {"reverse starts at the end", D::Reverse, 0, {0.25f}, 9, 6.5f, true, 0},
      {"reverse wraps below the start", D::Reverse, 0, {0.05f}, 0, 9.5f, true, 0},
      {"reverse play count stops at the start", D::Reverse, 1, {0.05f}, 0, 0, false, 1},
      {"round trip turns without counting", D::RoundTrip, 1, {0.15f}, 9, 8.5f, true, 0},
      {"round trip counts the way back", D::RoundTrip, 1, {0.15f, 0.9f, 0.1f}, 9, 0.5f, false, 1},
      {"reverse round trip turns at the start", D::ReverseRoundTrip, 1, {0.05f}, 0, 0.5f, true, 0},
      {"long overshoot keeps the remainder", D::Forward, 0, {2.35f}, 0, 3.5f, true, 0},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    KfSprite* s = MakeSprite(OnePart(10, 9));
    s->SetPlayDirection(c.dir);
    s->PlayCount = c.playCount;
    int calls = 0;
    s->AnimationFinished = [&calls](KfSprite&) { ++calls; };
    // Written after SetPlayDirection, which without its second argument moves the frame itself and
    // would overwrite this value.
    s->_animeFrame = c.from;
    // Steps after the finish leave the frame alone: the three-step round trip goes 9, 8.5, 0.5,
    // and its last step changes nothing.
    for (float dt : c.dts) Step(*s, dt);
    EXPECT_FLOAT_EQ(s->_animeFrame, c.frame);
    EXPECT_EQ(s->IsPlaying(), c.playing);
    EXPECT_EQ(s->IsAnimationFinished(), !c.playing);
    EXPECT_EQ(calls, c.finishedCalls);
  }
}

TEST_F(KfSpriteTest, RoundTripCountsOnePlayPerThereAndBack) {
  KfSprite* s = MakeSprite(OnePart(10, 9));
  s->SetPlayDirection(D::RoundTrip);
  s->PlayCount = 2;
  int calls = 0;
  s->AnimationFinished = [&calls](KfSprite&) { ++calls; };
  // 0.5 frames per step: 20 steps there, 20 back is one play.
  int steps = 0;
  // The cap ends the loop if the sprite never finishes, so a broken count fails the checks below
  // instead of hanging.
  while (s->IsPlaying() && steps < 1000) {
    Step(*s, 0.05f);
    ++steps;
  }
  EXPECT_EQ(calls, 1);
  // The first play needs 39 steps from frame 0 and ends on 0.5, not on 0. The second starts from
  // there, half a frame ahead, and needs 38: 39 + 38 = 77.
  EXPECT_EQ(steps, 77);  // 39 steps per play, the turning steps shared
  EXPECT_FLOAT_EQ(s->_animeFrame, 0.5f);
}

TEST_F(KfSpriteTest, PlayCountZeroNeverFinishes) {
  KfSprite* s = MakeSprite(OnePart(10, 9));
  int calls = 0;
  s->AnimationFinished = [&calls](KfSprite&) { ++calls; };
  // 200 steps of 0.7 frames cover 140 frames, so the ten-frame range wraps about 14 times without
  // a finish.
  for (int i = 0; i < 200; ++i) Step(*s, 0.07f);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_FALSE(s->IsAnimationFinished());
  EXPECT_EQ(calls, 0);
}

TEST_F(KfSpriteTest, PlayAfterTheEndCallsTheCallbackAgainAtTheNextCrossing) {
  KfSprite* s = MakeSprite(OnePart(10, 9));
  s->PlayCount = 1;
  int calls = 0;
  s->AnimationFinished = [&calls](KfSprite&) { ++calls; };
  // About twice the steps the pass needs; the surplus must neither move the frame nor call the
  // callback again.
  for (int i = 0; i < 20; ++i) Step(*s, 0.1f);
  EXPECT_EQ(calls, 1);
  s->Play();  // no rewind: the frame stays at the end and the count is kept
  EXPECT_FLOAT_EQ(s->_animeFrame, 9);
  // 9.5 is still within the last frame, so playback goes on. The next step reaches 10.5, past the
  // end at 10, and that one crossing finishes the sprite again because the count was kept.
  Step(*s, 0.05f);
  EXPECT_TRUE(s->IsPlaying());
  Step(*s, 0.1f);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(s->IsPlaying());
}

TEST_F(KfSpriteTest, FinishedCallbackMayChangeTheSprite) {
  auto first = OnePart(10, 9, "first");
  auto second = OnePart(10, 19, "second");
  KfSprite* s = MakeSprite(first);
  s->PlayCount = 1;
  s->AnimationFinished = [&](KfSprite& sp) {
    // The lambda still reads its captured second after this line, so this works only if the sprite
    // keeps the callable alive apart from the field while it runs.
    sp.AnimationFinished = nullptr;  // clears itself while running
    sp.PlayCount = 0;
    sp.SetAnimation(second);
  };
  // One frame further is 10.5, past the end, so the single step below runs the callback.
  s->_animeFrame = 9.5f;
  Step(*s, 0.1f);
  EXPECT_EQ(s->Animation(), second);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_FALSE(s->AnimationFinished);
  // The new animation starts at its first frame, not at its end.
  EXPECT_FLOAT_EQ(s->_animeFrame, 0);
  EXPECT_EQ(s->_endAnimeFrame, 19);
}

TEST_F(KfSpriteTest, ReverseGaugePassEndsAtItsEndFrame) {
  // The gauge: a reverse pass down to frame 3 whose callback turns forward keeping the frame.
  KfSprite* s = MakeSprite(OnePart(10, 9));
  s->_animeFrame = 8;
  s->PlayCount = 1;
  s->_endAnimeFrame = 3;
  s->SetPlayDirection(D::Reverse, true);
  s->AnimationFinished = [](KfSprite& sp) {
    sp.SetPlayDirection(D::Forward, true);
    sp.AnimationFinished = nullptr;
  };
  s->Play();
  // One step is enough: frame 8 already lies outside the range 0..3, so the only play ends at
  // once. The frame is put on 3, not on the start 0 where a reverse pass otherwise stops, and the
  // callback's turn to forward stays in force.
  Step(*s, 0.1f);
  EXPECT_FLOAT_EQ(s->_animeFrame, 3);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(s->PlayDirection(), D::Forward);
}

TEST_F(KfSpriteTest, AssigningTheSameAnimationAgainChangesNothing) {
  auto anim = OnePart(10, 9);
  KfSprite* s = MakeSprite(anim);
  Step(*s, 0.35f);
  const KfPart* part = s->GetPart(1);
  // The same pointer is no new assignment: no rewind and no rebuild, so KfPart pointers held by
  // callers stay valid.
  s->SetAnimation(anim);
  EXPECT_FLOAT_EQ(s->_animeFrame, 3.5f);
  EXPECT_EQ(s->GetPart(1), part);
}

TEST_F(KfSpriteTest, NewAnimationStartsAtTheOldRangeStart) {
  KfSprite* s = MakeSprite(OnePart(10, 9));
  s->SetStartFrame(4);
  // The frame is reset before the new range is taken over, so it lands on the old start, 4. The
  // length has the same origin: 9 - 4 + 1 = 6, not the 20 frames of 0..19.
  s->SetAnimation(OnePart(10, 19, "other"));
  EXPECT_FLOAT_EQ(s->_animeFrame, 4);
  EXPECT_EQ(s->_startAnimeFrame, 0);
  EXPECT_EQ(s->_endAnimeFrame, 19);
  // The old range's length (4..9) until the next reset.
  EXPECT_EQ(s->clock().playFrameLength(), 6);
}

TEST_F(KfSpriteTest, AssigningAbsentClearsTheMesh) {
  KfSprite* s = MakeSprite(OnePart(10, 9));
  auto* filter = s->gameObject().GetComponent<engine::MeshFilter>();
  ASSERT_TRUE(filter->mesh());
  Step(*s, 0.35f);
  s->SetAnimation(nullptr);
  EXPECT_FALSE(filter->mesh());
  EXPECT_TRUE(s->GetParts().empty());
  EXPECT_EQ(s->GetPart(""), nullptr);
  EXPECT_FLOAT_EQ(s->_animeFrame, 0);
  // Without an animation a step has nothing to advance, so the frame stays at 0.
  Step(*s, 0.35f);
  EXPECT_FLOAT_EQ(s->_animeFrame, 0);
  auto* renderer = s->gameObject().GetComponent<engine::MeshRenderer>();
  // The material slot itself stays; only its content is cleared.
  ASSERT_EQ(renderer->sharedMaterials().size(), 1u);
  EXPECT_FALSE(renderer->sharedMaterials()[0]);
}

TEST_F(KfSpriteTest, FrameSettersIgnoreOutOfRangeValuesAndFieldsDoNot) {
  AnimBuilder b(10, 10);
  int body = b.AddPart("body", KfPartType::Normal, 0);
  b.Key<KfIntKeyFrame>(body, KfKeyAttr::PosX, 0, 0)
      .Key<KfIntKeyFrame>(body, KfKeyAttr::PosX, 10, 100);
  KfSprite* s = MakeSprite(b.Build());
  // Paused, so that Step below composes the pose without moving the frame.
  s->Pause();
  s->SetAnimFrame(12);
  EXPECT_FLOAT_EQ(s->AnimFrame(), 0);
  s->SetAnimFrame(-1);
  EXPECT_FLOAT_EQ(s->AnimFrame(), 0);
  s->SetAnimFrame(10);
  EXPECT_FLOAT_EQ(s->AnimFrame(), 10);
  s->SetEndFrame(11);
  s->SetEndFrame(-2);
  EXPECT_EQ(s->_endAnimeFrame, 10);
  // Fractions are cut, not rounded: 6.7 becomes 6, and 2.9 becomes 2 for the start.
  s->SetEndFrame(6.7f);
  EXPECT_EQ(s->_endAnimeFrame, 6);
  s->SetStartFrame(7);  // past the range's end
  EXPECT_EQ(s->_startAnimeFrame, 0);
  s->SetStartFrame(2.9f);
  EXPECT_EQ(s->_startAnimeFrame, 2);
  s->SetEndFrame(1);  // before the range's start
  EXPECT_EQ(s->_endAnimeFrame, 6);
  // Built while the range was still 0..0, and not recomputed by the setters.
  EXPECT_EQ(s->clock().playFrameLength(), 1);

  // A direct write past the end takes effect; parts read the last frame's values.
  s->_animeFrame = 12;
  Step(*s, 0.1f);
  EXPECT_FLOAT_EQ(s->_animeFrame, 12);
  EXPECT_EQ(s->GetPart(1)->_pos.x, 100);
}

TEST_F(KfSpriteTest, SetPlayDirectionKeepsTheFrameButResetsTheStatus) {
  KfSprite* s = MakeSprite(OnePart(10, 9));
  s->PlayCount = 2;
  for (int i = 0; i < 12; ++i) Step(*s, 0.1f);  // one play counted, now at 2
  // The second argument keeps the frame; without it, as in the forward call at the end, the frame
  // returns to the start of the pass.
  s->SetPlayDirection(D::Reverse, true);
  EXPECT_FLOAT_EQ(s->_animeFrame, 2);
  EXPECT_EQ(s->clock().currentStepSign(), -1);
  EXPECT_EQ(s->clock().prevStepSign(), -1);
  EXPECT_FLOAT_EQ(s->clock().prevFrame(), -1);
  // The count starts again: two more crossings are needed.
  int calls = 0;
  s->AnimationFinished = [&calls](KfSprite&) { ++calls; };
  // From 2 these steps go 1, 0, 9, 8 and cross the start once. Had the earlier play still counted,
  // this crossing would be the second and finish the sprite.
  for (int i = 0; i < 4; ++i) Step(*s, 0.1f);
  EXPECT_EQ(calls, 0);
  s->SetPlayDirection(D::Forward);
  EXPECT_FLOAT_EQ(s->_animeFrame, 0);
  EXPECT_EQ(s->PlayDirection(), D::Forward);
}

TEST_F(KfSpriteTest, LifeTimeDestroysBeforeTheParts) {
  KfSprite* s = MakeSprite(OnePart(10, 9));
  // The Ref turns false once the object is destroyed, so the test can ask whether it still exists.
  engine::Ref<engine::GameObject> obj = s->gameObject().SelfRef();
  s->SetLifeTime(2);
  Step(*s, 1.0f);
  ASSERT_TRUE(obj);
  const float frame = s->_animeFrame;
  // This step brings the age to the 2 s life time, and the expiry is handled ahead of the playback
  // advance.
  Step(*s, 1.0f);
  EXPECT_FALSE(obj);
  EXPECT_FLOAT_EQ(s->_animeFrame, frame);  // no advance in the destroying step
}

TEST_F(KfSpriteTest, DestroyAtEndDestroysAfterTheCallback) {
  KfSprite* s = MakeSprite(OnePart(10, 9));
  engine::Ref<engine::GameObject> obj = s->gameObject().SelfRef();
  s->PlayCount = 1;
  s->DestroyAtEnd = true;
  bool aliveInCallback = false;
  s->AnimationFinished = [&](KfSprite&) { aliveInCallback = static_cast<bool>(obj); };
  s->_animeFrame = 9.5f;
  Step(*s, 0.1f);
  EXPECT_TRUE(aliveInCallback);
  EXPECT_FALSE(obj);
}

// Unlike SetAnimation, a replacement keeps the KfPart objects and only points them at the new
// data, which needs equal part counts. The root counts too, hence 3 against 2 in the message for
// animations with two and one added parts.
TEST_F(KfSpriteTest, ReplaceAnimationKeepsPartsOrRefusesAnotherPartCount) {
  auto a = OnePart(10, 9, "a");
  AnimBuilder other(10, 4, "b");
  other.AddPart("body", KfPartType::Normal, 0);
  other.Key<KfIntKeyFrame>(1, KfKeyAttr::PosX, 0, 7);
  auto b = other.Build();
  AnimBuilder big(10, 9, "c");
  big.AddPart("p1", KfPartType::Normal, 0);
  big.AddPart("p2", KfPartType::Normal, 0);
  auto c = big.Build();

  KfSprite* s = MakeSprite(a);
  Step(*s, 0.35f);
  KfPart* part = s->GetPart(1);
  engine::LogCapture log;
  s->ReplaceAnimation(c);
  EXPECT_EQ(log.Count("Can't replace animation because of the difference of the parts count.\n"
                      "c: 3 a: 2",
                      engine::LogLevel::Error),
            1);
  EXPECT_EQ(s->Animation(), a);

  s->ReplaceAnimation(b);
  EXPECT_EQ(s->Animation(), b);
  EXPECT_EQ(s->GetPart(1), part);
  EXPECT_EQ(part->_res, b->PartList[1]);
  EXPECT_FLOAT_EQ(s->_animeFrame, 0);
  EXPECT_EQ(s->_endAnimeFrame, 4);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(part->_pos.x, 7);  // the new pose was composed at once
}

TEST_F(KfSpriteTest, PositionAtFindsPartNodesOrLogs) {
  AnimBuilder b(10, 9);
  int body = b.AddPart("body", KfPartType::Normal, 0);
  b.Key<KfIntKeyFrame>(body, KfKeyAttr::PosX, 0, 5);
  KfSprite* s = MakeSprite(b.Build());
  s->SetPosition({1, 2, 3});
  engine::LogCapture log;
  EXPECT_EQ(s->PositionAt("body"), engine::Vector3(0, 0, 0));  // no node made yet
  EXPECT_EQ(log.Count("Can't find child part: body", engine::LogLevel::Error), 1);
  EXPECT_EQ(s->PositionAt("nothing"), engine::Vector3(0, 0, 0));
  EXPECT_EQ(log.Count("Can't find child part: nothing", engine::LogLevel::Error), 1);
  s->GetPart("body")->CreateTransform();
  // The sprite's x of 1 plus the part's 5 gives 6. The empty name stands for the root and needs no
  // CreateTransform first.
  EXPECT_EQ(s->PositionAt("body"), engine::Vector3(6, 2, 3));
  EXPECT_EQ(s->PositionAt(""), engine::Vector3(1, 2, 3));
}

TEST_F(KfSpriteTest, OutsidePlayModeRebuildsOnlyForANewImport) {
  auto anim = OnePart(10, 9);
  anim->SetImportedTime(42);
  KfSprite* s = MakeSprite(anim);
  engine::PlayMode::Set(false);
  s->Update();
  // Taken after a first Update, so that the comparison below covers only an Update with an
  // unchanged import stamp.
  const KfPart* built = s->GetPart(1);
  s->Update();
  EXPECT_EQ(s->GetPart(1), built);  // same stamp: kept
  anim->SetImportedTime(43);
  s->Update();
  EXPECT_NE(s->GetPart(1), built);

  // The playback step clamps the frame into the range outside play mode.
  s->_animeFrame = 30;
  // 30 is brought back to the end, 9. In play mode a paused sprite keeps a frame written past its
  // end.
  s->UpdateAlways();
  EXPECT_FLOAT_EQ(s->_animeFrame, 9);
}

TEST_F(KfSpriteTest, StartPlaysOnlyInPlayMode) {
  engine::PlayMode::Set(false);
  KfSprite* s = MakeSprite(OnePart(10, 9));
  EXPECT_FALSE(s->IsPlaying());
  world_.RunFrame(0.1f);
  EXPECT_FALSE(s->IsPlaying());
  engine::PlayMode::Set(true);
  KfSprite* t = MakeSprite(OnePart(10, 9));
  // Start plays the sprite regardless, so a Pause made before the first frame does not last. The
  // first Update then advances by one frame, to 1.
  t->Pause();
  world_.RunFrame(0.1f);  // Start runs before the first Update
  EXPECT_TRUE(t->IsPlaying());
  EXPECT_FLOAT_EQ(t->_animeFrame, 1);
}

TEST_F(KfSpriteTest, GetPartByIndexAndName) {
  AnimBuilder b(10, 9);
  b.AddPart("arm", KfPartType::Normal, 0);
  b.AddPart("arm", KfPartType::Null, 1);
  KfSprite* s = MakeSprite(b.Build());
  // The root has index 0 and the empty name, so the two added parts are 1 and 2, and 3 is the
  // first index out of range. Names are matched by case.
  EXPECT_EQ(s->GetPart(-1), nullptr);
  EXPECT_EQ(s->GetPart(3), nullptr);
  EXPECT_EQ(s->GetPart(2)->_index, 2);
  EXPECT_EQ(s->GetPart("arm")->_index, 1);  // the first of that name
  EXPECT_EQ(s->GetPart("")->_index, 0);
  EXPECT_EQ(s->GetPart("Arm"), nullptr);
}

TEST_F(KfSpriteTest, CreatedWithAnAnimationByPath) {
  auto anim = OnePart(10, 9, "walk");
  engine::Resources::Add<KfAnimation>("kfpj/walk_kfa", anim);
  engine::GameObject* obj = KfSprite::CreateSceneObjectWithAnime("walker", "kfpj/walk_kfa");
  KfSprite* s = obj->GetComponent<KfSprite>();
  EXPECT_EQ(obj->name(), "walker");
  EXPECT_EQ(s->Animation(), anim);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_TRUE(obj->GetComponent<engine::MeshFilter>()->mesh());
  engine::GameObject* none = KfSprite::CreateSceneObjectWithAnime("none", "kfpj/missing_kfa");
  EXPECT_FALSE(none->GetComponent<KfSprite>()->Animation());
  // Drops the animation added above, so later tests do not find it under its path.
  engine::Resources::Reset();
}

TEST_F(KfSpriteTest, DestructionRemovesPartNodesAndPrivateMaterials) {
  KfSprite* s = MakeSprite(OnePart(10, 9));
  KfPart* part = s->GetPart(1);
  engine::Ref<engine::GameObject> node = part->CreateTransform()->gameObject().SelfRef();
  // Held weakly, so expired() proves that the last owner let go of the private copy.
  std::weak_ptr<engine::Material> copy = part->IndividualizeMaterial(false);
  s->SetAnimation(OnePart(10, 9, "other"));  // a rebuild does the same
  EXPECT_FALSE(node);
  EXPECT_TRUE(copy.expired());

  // The rebuild replaced the parts, so the pointer has to be fetched again before the same check
  // is made for the object's destruction.
  part = s->GetPart(1);
  node = part->CreateTransform()->gameObject().SelfRef();
  copy = part->IndividualizeMaterial(false);
  world_.Destroy(&s->gameObject());
  EXPECT_FALSE(node);
  EXPECT_TRUE(copy.expired());
}

TEST_F(KfSpriteTest, IsLastFrameFromTheRangeEnd) {
  KfSprite* s = MakeSprite(OnePart(10, 9));
  s->_animeFrame = 8.9f;
  EXPECT_FALSE(s->IsLastFrame());
  s->_animeFrame = 9;
  EXPECT_TRUE(s->IsLastFrame());
  EXPECT_TRUE(s->IsRoundTrip() == false);
}

}  // namespace
