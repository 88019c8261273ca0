// A playing sprite allocates nothing per frame once its arrays are built: not for poses,
// colours, priorities, visibility, key events, loops or round trips. (This test program
// counts every allocation through the render tests' replaced operator new.)
#include <gtest/gtest.h>

#include <string>

#include "anim/player/kf_sprite.h"
#include "tests/anim/player/kf_sprite_fixture.h"
#include "tests/engine/render/alloc_counter.h"

namespace {

using A = KfKeyAttr;
using D = KfAnimePlayDirection;
using kf_test::AnimBuilder;

// Twelve parts in a tree, every per-frame attribute keyed, and user and sound keys: 30 frames.
std::shared_ptr<KfAnimation> Busy() {
  AnimBuilder b(30, 29, "busy");
  for (int i = 1; i <= 12; ++i) {
    const int p = b.AddPart("p" + std::to_string(i), KfPartType::Normal, (i - 1) / 2);
    b.Key<KfIntKeyFrame>(p, A::PosX, 0, i).Key<KfIntKeyFrame>(p, A::PosX, 29, i + 40);
    b.Key<KfFloatKeyFrame>(p, A::Angle, 0, 0.0f).Key<KfFloatKeyFrame>(p, A::Angle, 29, 90.0f);
    b.Key<KfFloatKeyFrame>(p, A::ScaleX, 0, 1.0f).Key<KfFloatKeyFrame>(p, A::ScaleX, 29, 1.5f);
    b.Key<KfFloatKeyFrame>(p, A::Trans, 0, 1.0f).Key<KfFloatKeyFrame>(p, A::Trans, 29, 0.2f);
    // Priorities swap and a part hides half of the time: sub-meshes sort and change.
    b.Key<KfIntKeyFrame>(p, A::Prio, 0, i, std::nullopt)
        .Key<KfIntKeyFrame>(p, A::Prio, 15, 20 - i, std::nullopt);
    b.Key<KfBoolKeyFrame>(p, A::Hide, 10, i % 2 == 0);
    b.Key<KfColorBlendKeyFrame>(
        p, A::PartsCol, 5,
        kf_test::Blend(KfColorBlendTarget::Overall, KfColorBlendOperation::Mix, {255, 0, 0, 0}));
    b.Key<KfColorBlendKeyFrame>(
        p, A::PartsCol, 25,
        kf_test::Blend(KfColorBlendTarget::Overall, KfColorBlendOperation::Mix, {0, 0, 255, 255}));
    b.Key<KfUserDataKeyFrame>(p, A::User, 3 + i, kf_test::UserNum(i));
    b.Key<KfSoundKeyFrame>(p, A::Sound, 20, kf_test::SoundId(i));
  }
  return b.Build();
}

class KfSpriteAllocTest : public kf_test::SpriteTest {};

TEST_F(KfSpriteAllocTest, APlayingSpriteAllocatesNothingPerFrame) {
  const D directions[] = {D::Forward, D::Reverse, D::RoundTrip, D::ReverseRoundTrip};
  auto anim = Busy();
  for (const D dir : directions) {
    SCOPED_TRACE(KfEnumText(dir));
    KfSprite* s = MakeSprite(anim);
    s->SetPlayDirection(dir);
    s->Speed = 1.5f;
    s->hFlip = true;
    int fired = 0;
    for (const auto& p : s->GetParts()) {
      p->AddOnUserDataKey([&fired](KfPart&, const KfAttrValueInterface&) { ++fired; });
      p->AddOnSoundKey([&fired](KfPart&, const KfAttrValueInterface&) { ++fired; });
    }
    for (int i = 0; i < 60; ++i) world_.RunFrame(1.0f / 60.0f);  // arrays at their sizes
    fired = 0;
    const uint64_t triangles = s->mesh()->trianglesVersion();
    long allocations = 0;
    {
      test::CountAllocations count;
      // Three loops through the component's per-frame entry, as the world calls it.
      for (int i = 0; i < 180; ++i) {
        engine::Time::BeginFrame(1.0f / 60.0f);
        s->Update();
      }
      allocations = count.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(fired, 0);  // the key events ran too
    EXPECT_GT(s->mesh()->trianglesVersion(), triangles);  // and the sub-meshes changed
    world_.Clear();
  }
}

}  // namespace
