// A playing sprite allocates nothing per frame once its arrays are built: not for poses,
// colours, priorities, visibility, key events, loops or round trips; nor when it switches
// among animations it has played before, and then it shows what a new sprite would. (This
// test program counts every allocation through the tests' allocation counter.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/player/kf_sprite.h"
#include "tests/anim/player/kf_sprite_fixture.h"
#include "tests/support/alloc_counter.h"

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
    EXPECT_GT(fired, 0);                                  // the key events ran too
    EXPECT_GT(s->mesh()->trianglesVersion(), triangles);  // and the sub-meshes changed
    world_.Clear();
  }
}

// parts Normal parts in a chain (each under the one before), moving and fading differently
// from Busy; a Bound part last. With forwardParent the first part hangs under the second,
// which is not built yet: it stays broken.
std::shared_ptr<KfAnimation> Chain(int parts, const std::string& name, bool forwardParent) {
  AnimBuilder b(24, 9, name);
  for (int i = 1; i <= parts; ++i) {
    const int parent = forwardParent && i == 1 ? 2 : i - 1;
    const int p = b.AddPart("c" + std::to_string(i), KfPartType::Normal, parent,
                            {16 * (i % 4), 0, 16 * (i % 4) + 16, 16 + i});
    b.Key<KfIntKeyFrame>(p, A::PosY, 0, -i).Key<KfIntKeyFrame>(p, A::PosY, 9, 3 * i);
    b.Key<KfFloatKeyFrame>(p, A::Trans, 0, 0.5f).Key<KfFloatKeyFrame>(p, A::Trans, 9, 1.0f);
    b.Key<KfIntKeyFrame>(p, A::Prio, 0, -i, std::nullopt);
  }
  b.AddPart("hit", KfPartType::Bound, 0, {0, 0, 8, 8}, 4, 4);
  return b.Build();
}

// Everything a sprite shows, for comparing two sprites.
struct Shown {
  std::vector<engine::Vector3> vertices, normals;
  std::vector<engine::Vector2> uvs, uvs2;
  std::vector<engine::Color> colors;
  std::vector<std::vector<int>> triangles;
  std::vector<const engine::Material*> materials;
  std::string meshName;
  size_t parts = 0, boundParts = 0, broken = 0;
  float frame = 0;
  bool operator==(const Shown&) const = default;
};

Shown Show(const KfSprite& s) {
  Shown r;
  const engine::Mesh* m = s.mesh();
  if (m) {
    r.vertices = m->vertices();
    r.normals = m->normals();
    r.uvs = m->uv();
    r.uvs2 = m->uv2();
    r.colors = m->colors();
    for (int i = 0; i < m->subMeshCount(); ++i) r.triangles.push_back(m->GetTriangles(i));
    r.meshName = m->name;
  }
  for (const auto& mat : s.gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterials())
    r.materials.push_back(mat.get());
  r.parts = s.GetParts().size();
  r.boundParts = s.BoundParts().size();
  for (const auto& p : s.GetParts()) r.broken += p->IsBroken();
  r.frame = s.AnimFrame();
  return r;
}

TEST_F(KfSpriteAllocTest, SwitchingAmongPlayedAnimationsAllocatesNothing) {
  const std::shared_ptr<const KfAnimation> anims[] = {Busy(), Chain(3, "three", false),
                                                      Chain(7, "seven", true)};
  KfSprite* s = MakeSprite(anims[0]);
  const auto play = [&](int round) {
    for (const auto& a : anims) {
      s->SetAnimation(a);
      for (int i = 0; i < 2 + round % 3; ++i) {
        engine::Time::BeginFrame(1.0f / 30.0f);
        s->Update();
      }
    }
  };
  play(0);  // each animation once: the sprite has had its largest sizes
  long allocations = 0;
  {
    test::CountAllocations count;
    for (int round = 1; round <= 100; ++round) play(round);
    allocations = count.count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(s->Animation(), anims[2]);
  EXPECT_EQ(s->GetParts().size(), anims[2]->PartList.size());
}

// A sprite rebuilt for another animation shows, frame by frame, what a new sprite given that
// animation shows: nothing of the earlier parts, nodes, materials or sub-meshes stays.
TEST_F(KfSpriteAllocTest, ARebuiltSpriteShowsWhatANewOneShows) {
  const auto busy = Busy();
  const auto three = Chain(3, "three", false);
  const auto seven = Chain(7, "a seven-part chain", true);
  struct Case {
    const char* what;
    std::vector<std::shared_ptr<const KfAnimation>> before;
    std::shared_ptr<const KfAnimation> to;
  };
  const Case cases[] = {
      {"to fewer parts", {busy}, three},
      {"to more parts", {three}, busy},
      {"to a part whose parent comes later", {busy, three}, seven},
      {"back to the first after others", {seven, three}, seven},
      {"after no animation", {busy, nullptr}, three},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KfSprite* old = MakeSprite(nullptr, "old");
    for (const auto& a : c.before) {
      old->SetAnimation(a);
      if (!a) continue;
      // Leave traces a rebuild must not keep: a node, a private material, a hidden part.
      old->GetParts()[1]->CreateTransform();
      old->GetParts()[1]->IndividualizeMaterial(true);
      old->GetParts()[2]->Show(false);
      old->hFlip = true;
      for (int i = 0; i < 7; ++i) Step(*old, 1.0f / 30.0f);
      old->hFlip = false;
    }
    old->SetAnimation(c.to);
    KfSprite* fresh = MakeSprite(c.to, "fresh");
    EXPECT_EQ(old->transform().children().size(), 0u);
    for (int i = 0; i < 12; ++i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(Show(*old) == Show(*fresh));
      Step(*old, 1.0f / 30.0f);
      Step(*fresh, 1.0f / 30.0f);
    }
    world_.Clear();
  }
}

}  // namespace
