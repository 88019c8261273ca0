/*
 * Plays small animations built in code and checks what the parts of a sprite put into its mesh,
 * materials and transforms, and which key callbacks they fire. The tests make an animation with
 * AnimBuilder, give it to a sprite, then step the sprite and read the results back. A step handles
 * the keys passed by the advance before it, poses the frame already reached and only then
 * advances, so what an advance reaches is seen one step later. The drawing tests hold a chosen
 * frame with ShowFrame; the event tests add recording callbacks and let the sprite run.
 */
#include "anim/player/kf_part.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "anim/player/kf_sprite.h"
#include "engine/render/mesh_renderer.h"
#include "tests/anim/player/kf_sprite_fixture.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using kf_test::AnimBuilder;
using kf_test::Blend;
using A = KfKeyAttr;

class KfPartTest : public kf_test::SpriteTest {
 protected:
  // Shows frame f without advancing.
  void ShowFrame(KfSprite& s, float f) {
    // The frame is written while the sprite is paused, and the step of zero seconds then poses it.
    // The sprite stays paused afterwards, so a test that wants it to run on has to call Play.
    s.Pause();
    s._animeFrame = f;
    Step(s, 0);
  }
  // A drawn quad is two triangles, so six indices in the part's own sub-mesh. The sub-mesh index
  // has to be read anew each time, because priorities can move a part to another sub-mesh.
  static bool Drawn(const KfSprite& s, const KfPart& p) {
    return s.mesh()->GetTriangles(p._subMeshIndex).size() == 6;
  }
  // Gives the first of the part's four corners, which run top left, top right, bottom right,
  // bottom left. The pointer leads into the mesh's own array, so it must not be kept over anything
  // that can replace that array.
  static const Vector3* Quad(const KfSprite& s, const KfPart& p) {
    return &s.mesh()->vertices()[p._vIndex];
  }
};

// A part has no visibility of its own until its first Hide key, and a visible parent does not lend
// it one: c stays undrawn on frames 0 to 2 and appears at frame 3, while p is drawn throughout.
TEST_F(KfPartTest, HiddenBeforeTheFirstHideKeyEvenUnderAVisibleParent) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0);
  // The last argument keeps AddPart from adding its usual Hide key at frame 0. With that key c
  // would show from the start and the test would prove nothing.
  int c = b.AddPart("c", KfPartType::Normal, p, {0, 0, 16, 16}, 8, 8, false);
  b.Key<KfBoolKeyFrame>(c, A::Hide, 3, false);
  KfSprite* s = MakeSprite(b.Build());
  for (int f = 0; f < 6; ++f) {
    ShowFrame(*s, static_cast<float>(f));
    EXPECT_TRUE(Drawn(*s, *s->GetPart(p))) << f;
    EXPECT_EQ(Drawn(*s, *s->GetPart(c)), f >= 3) << f;
  }
}

// Frame 2 lies before p's hide at 5 and frame 6 after it. Each child has its own Hide key of false
// from frame 0, so whatever hides one at frame 6 must come from the parent.
TEST_F(KfPartTest, InheritedHideFollowsANonRootParentOnly) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0);
  b.Key<KfBoolKeyFrame>(p, A::Hide, 5, true);
  int c = b.AddPart("c", KfPartType::Normal, p);  // own keys: always shown
  b.Inherit(c, A::Hide, true, 1);
  int d = b.AddPart("d", KfPartType::Normal, 0);  // under the root, which is always hidden
  b.Inherit(d, A::Hide, true, 1);
  int e = b.AddPart("e", KfPartType::Normal, p);  // rate 0.5 is not enough
  b.Inherit(e, A::Hide, true, 0.5f);
  KfSprite* s = MakeSprite(b.Build());
  ShowFrame(*s, 2);
  EXPECT_TRUE(Drawn(*s, *s->GetPart(c)));
  ShowFrame(*s, 6);
  EXPECT_FALSE(Drawn(*s, *s->GetPart(p)));
  EXPECT_FALSE(Drawn(*s, *s->GetPart(c)));
  // AddPart gives Hide keys to Normal parts only, so the root has none and counts as hidden. If d
  // took that over, every part directly under the root that inherits Hide would vanish.
  EXPECT_FALSE(s->GetPart(0)->_visible);
  EXPECT_TRUE(Drawn(*s, *s->GetPart(d)));
  EXPECT_TRUE(Drawn(*s, *s->GetPart(e)));
}

// Opacity multiplies down the chain even through a Null part, which draws nothing itself. No
// inheritance is set here, so the numbers also rest on the defaults that AddPart gives through
// InheritState.Initialize.
TEST_F(KfPartTest, InheritedOpacityTakesKeysOfPartsWithoutMaterial) {
  AnimBuilder b(10, 9);
  int n = b.AddPart("n", KfPartType::Null, 0);
  b.Key<KfFloatKeyFrame>(n, A::Trans, 0, 0.5f);
  int p = b.AddPart("p", KfPartType::Normal, n);
  b.Key<KfFloatKeyFrame>(p, A::Trans, 0, 1.0f);
  int c = b.AddPart("c", KfPartType::Normal, p);
  b.Key<KfFloatKeyFrame>(c, A::Trans, 0, 0.8f);
  int d = b.AddPart("d", KfPartType::Normal, n);
  b.Key<KfFloatKeyFrame>(d, A::Trans, 0, 0.8f);
  KfSprite* s = MakeSprite(b.Build());
  ShowFrame(*s, 1);
  EXPECT_FLOAT_EQ(s->GetPart(p)->_alpha, 0.5f);  // its own 1 x the Null parent's key
  EXPECT_FLOAT_EQ(s->GetPart(c)->_alpha, 0.4f);  // 0.8 x the parent's composed opacity
  EXPECT_FLOAT_EQ(s->GetPart(d)->_alpha, 0.4f);  // 0.8 x the Null parent's key
  // Without a blend key the composed opacity ends up in the alpha of the vertex colours, so 0.8 x
  // 0.5 has to show there too and not just in the part's field.
  EXPECT_FLOAT_EQ(s->mesh()->colors()[s->GetPart(c)->_vIndex].a, 0.4f);
}

// One 16 x 8 arm with its origin in the middle of its left edge, moved 10 to the right and turned
// by 30 degrees. Being off centre and tilted, it gives a different picture when mirrored, so a
// lost or doubled flip cannot go unnoticed. All keys sit at frame 0, so the pose is the same on
// every frame.
std::shared_ptr<KfAnimation> ArmAnimation(bool imageOnly, bool flipKey) {
  AnimBuilder b(10, 9);
  int arm = b.AddPart("arm", KfPartType::Normal, 0, {0, 0, 16, 8}, 0, 4);
  b.Key<KfIntKeyFrame>(arm, A::PosX, 0, 10).Key<KfFloatKeyFrame>(arm, A::Angle, 0, 30.0f);
  if (flipKey) b.Key<KfBoolKeyFrame>(arm, A::FlipH, 0, true);
  b.Anim().hvFlipForImageOnly = imageOnly;
  return b.Build();
}

// A sprite flip is carried by a negative x scale on the root. The children keep their local
// rotation and are mirrored by composition with the root, so each corner has its x negated and its
// y unchanged.
TEST_F(KfPartTest, SpriteFlipMirrorsThroughTheRootAndKeepsChildAngles) {
  KfSprite* plain = MakeSprite(ArmAnimation(false, false), "plain");
  KfSprite* flipped = MakeSprite(ArmAnimation(false, false), "flipped");
  flipped->hFlip = true;
  Step(*plain, 0);
  Step(*flipped, 0);
  EXPECT_LT(flipped->GetPart(0)->_scale.x, 0);
  const KfPart& arm = *flipped->GetPart(1);
  EXPECT_EQ(arm._quaternion, plain->GetPart(1)->_quaternion);  // the key angle, 30 degrees
  for (int i = 0; i < 4; ++i) {
    const Vector3 a = Quad(*plain, *plain->GetPart(1))[i];
    const Vector3 m = Quad(*flipped, arm)[i];
    EXPECT_NEAR(m.x, -a.x, 1e-4f) << i;
    EXPECT_NEAR(m.y, a.y, 1e-4f) << i;
  }
  // Clearing the flip has to bring back the positive scale and the old corners at the next step,
  // although no key has changed.
  flipped->hFlip = false;
  Step(*flipped, 0);
  EXPECT_GT(flipped->GetPart(0)->_scale.x, 0);
  EXPECT_NEAR(Quad(*flipped, arm)[1].x, Quad(*plain, *plain->GetPart(1))[1].x, 1e-4f);
}

// With hvFlipForImageOnly set, a flip key leaves the corners where they are and exchanges the
// texture coordinates. The meshes are read without a step, since a new sprite already shows its
// first frame.
TEST_F(KfPartTest, FlipKeyForImageOnlySwapsTextureCoordinates) {
  KfSprite* plain = MakeSprite(ArmAnimation(true, false), "plain");
  KfSprite* flipped = MakeSprite(ArmAnimation(true, true), "flipped");
  const auto& u0 = plain->mesh()->uv();
  const auto& u1 = flipped->mesh()->uv();
  // A horizontal flip trades left for right: top left with top right (0 and 1) and bottom right
  // with bottom left (2 and 3).
  const int swap[4] = {1, 0, 3, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(u1[i], u0[swap[i]]) << i;
    EXPECT_EQ(flipped->mesh()->vertices()[i], plain->mesh()->vertices()[i]) << i;
  }
  // Without the image-only switch the same key mirrors the geometry instead.
  KfSprite* mirrored = MakeSprite(ArmAnimation(false, true), "mirrored");
  // The same key now leaves the texture coordinates alone and turns the part's x scale negative,
  // so the two ways of flipping never apply together.
  EXPECT_EQ(mirrored->mesh()->uv()[0], u0[0]);
  EXPECT_LT(mirrored->GetPart(1)->_scale.x, 0);
}

// The only blend key is at frame 2, so frame 3 has a blend and frame 0 has none. Going back must
// undo all that the blend brought: colours, operation and material.
TEST_F(KfPartTest, VertexColourBlendAndBackBeforeTheFirstKey) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0);
  b.Key<KfColorBlendKeyFrame>(
      p, A::PartsCol, 2,
      Blend(KfColorBlendTarget::Vertex, KfColorBlendOperation::Mix, {255, 0, 0, 255},
            {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 51}));
  KfSprite* s = MakeSprite(b.Build());
  const KfPart& part = *s->GetPart(p);
  auto* renderer = s->gameObject().GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(part.GetMaterial()->name, "m0");
  ShowFrame(*s, 3);
  // Each corner takes its own key colour, with bytes divided by 255: the last one's alpha of 51
  // becomes 51 / 255 = 0.2.
  const Color want[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.2f}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s->mesh()->colors()[i], want[i]) << i;
  EXPECT_EQ(part.ColorBlendType(), KfColorBlendOperation::Mix);
  EXPECT_EQ(part.GetMaterial()->name, "m1");
  // The renderer's list is ordered by sub-mesh, so the part's new material has to be put in the
  // slot of its sub-mesh. A change in the part alone would not reach the screen.
  EXPECT_EQ(renderer->sharedMaterials()[part._subMeshIndex], part.GetMaterial());
  EXPECT_EQ(s->mesh()->uv2()[0].y, 1.0f);  // opacity rides in the second uv set

  ShowFrame(*s, 0);  // looped back before the first blend key
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s->mesh()->colors()[i], Color(1, 1, 1, 1)) << i;
  EXPECT_EQ(part.ColorBlendType(), KfColorBlendOperation::Non);
  EXPECT_EQ(renderer->sharedMaterials()[part._subMeshIndex]->name, "m0");
}

// Plays the same keys at a shader level with blend shaders and at one without. Opacity 0.5 and
// blend rate 102 / 255 = 0.4 are chosen to differ, so a value written to the wrong place is
// noticed.
TEST_F(KfPartTest, OpacityGoesToColoursWithoutABlendShader) {
  for (int level : {30, 10}) {
    SCOPED_TRACE(level);
    engine::Device::SetGraphicsShaderLevel(level);
    AnimBuilder b(10, 9);
    int p = b.AddPart("p", KfPartType::Normal, 0);
    b.Key<KfFloatKeyFrame>(p, A::Trans, 0, 0.5f);
    b.Key<KfColorBlendKeyFrame>(
        p, A::PartsCol, 0,
        Blend(KfColorBlendTarget::Overall, KfColorBlendOperation::Add, {0, 0, 0, 102}));
    KfSprite* s = MakeSprite(b.Build());
    // With the blend shader the colours keep the blend rate and opacity rides in uv2.
    const bool cg = level >= 20;
    if (cg) {
      EXPECT_FLOAT_EQ(s->mesh()->colors()[3].a, 0.4f);
    }
    // On the lower level nothing is written to the second uv set, so its y stays 0 and not 0.5.
    EXPECT_FLOAT_EQ(s->mesh()->uv2()[3].y, cg ? 0.5f : 0.0f);
  }
}

// The Null parent doubles widths. Without inherited scale c keeps both its width and its offset:
// 10 - 8 = 2 and 10 + 8 = 18. If only the width were kept, its centre would move to 20 and its
// corners to 12 and 28. With inheritance d gets (10 - 8) x 2 = 4 and (10 + 8) x 2 = 36.
TEST_F(KfPartTest, ChildWithoutInheritedScaleKeepsItsOwnWidth) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Null, 0);
  b.Key<KfFloatKeyFrame>(p, A::ScaleX, 0, 2.0f);
  int c = b.AddPart("c", KfPartType::Normal, p);  // 16 wide, origin at its centre
  b.Key<KfIntKeyFrame>(c, A::PosX, 0, 10);
  b.Inherit(c, A::ScaleX, false, 0);
  int d = b.AddPart("d", KfPartType::Normal, p);
  b.Key<KfIntKeyFrame>(d, A::PosX, 0, 10);
  KfSprite* s = MakeSprite(b.Build());
  const Vector3* q = Quad(*s, *s->GetPart(c));
  EXPECT_FLOAT_EQ(q[0].x, 2);
  EXPECT_FLOAT_EQ(q[1].x, 18);
  const Vector3* r = Quad(*s, *s->GetPart(d));
  EXPECT_FLOAT_EQ(r[0].x, 4);
  EXPECT_FLOAT_EQ(r[1].x, 36);
}

// Lower priorities take earlier sub-meshes and equal ones keep the order of the parts. Part a
// starts with 2 and drops to 0 at frame 5, so it moves from last to first while c and d, both 1,
// stay in order.
TEST_F(KfPartTest, PrioritySortsSubMeshesAndMaterials) {
  AnimBuilder b(10, 9);
  int a = b.AddPart("a", KfPartType::Normal, 0);
  int c = b.AddPart("c", KfPartType::Normal, 0);
  int d = b.AddPart("d", KfPartType::Normal, 0);
  b.Key<KfIntKeyFrame>(a, A::Prio, 0, 2).Key<KfIntKeyFrame>(a, A::Prio, 5, 0, std::nullopt);
  b.Key<KfIntKeyFrame>(c, A::Prio, 0, 1);
  b.Key<KfIntKeyFrame>(d, A::Prio, 0, 1);
  b.Key<KfColorBlendKeyFrame>(d, A::PartsCol, 0,
                              Blend(KfColorBlendTarget::Overall, KfColorBlendOperation::Mul, {}));
  KfSprite* s = MakeSprite(b.Build());
  // Lists the part indices by sub-mesh, from the first to the last. The root is left out because
  // it has no quad.
  auto order = [&] {
    std::vector<int> out;
    for (int j = 0; j < s->mesh()->subMeshCount(); ++j)
      for (const auto& p : s->GetParts())
        if (p->_index > 0 && p->_subMeshIndex == j) out.push_back(p->_index);
    return out;
  };
  auto* renderer = s->gameObject().GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(order(), (std::vector<int>{c, d, a}));  // ties keep part order
  // Sorting moves only the indices, not the vertices: d is part 3, and with quads counted from
  // part 1 its corners begin at (3 - 1) x 4 = 8 wherever its sub-mesh lands.
  EXPECT_EQ(s->mesh()->GetTriangles(1), (std::vector<int>{8, 9, 10, 10, 11, 8}));
  EXPECT_EQ(renderer->sharedMaterials()[1]->name, "m2");  // d's Mul material follows it
  ShowFrame(*s, 5);
  EXPECT_EQ(order(), (std::vector<int>{a, c, d}));
  EXPECT_EQ(renderer->sharedMaterials()[2]->name, "m2");
}

// A part that merely moves may announce new vertices and nothing else; any other version that
// rises would mean needless uploads on every frame.
TEST_F(KfPartTest, OnlyChangedArraysAreUploaded) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0);
  b.Key<KfIntKeyFrame>(p, A::PosX, 0, 0).Key<KfIntKeyFrame>(p, A::PosX, 9, 90);
  KfSprite* s = MakeSprite(b.Build());
  auto* renderer = s->gameObject().GetComponent<engine::MeshRenderer>();
  const engine::Mesh& m = *s->mesh();
  // The versions are taken after the sprite is made, so that the first fill of the arrays is not
  // counted.
  const auto uv = m.uvVersion(), col = m.colorsVersion(), uv2 = m.uv2Version();
  const auto tri = m.trianglesVersion(), mat = renderer->materialsVersion();
  const auto vert = m.verticesVersion();
  for (int i = 0; i < 5; ++i) Step(*s, 0.1f);
  // Each of the five steps announces, even the first, which poses frame 0 again: a part with a
  // moving position does not compare with the last pose.
  EXPECT_EQ(m.verticesVersion(), vert + 5);
  EXPECT_EQ(m.uvVersion(), uv);
  EXPECT_EQ(m.colorsVersion(), col);
  EXPECT_EQ(m.uv2Version(), uv2);
  EXPECT_EQ(m.trianglesVersion(), tri);
  EXPECT_EQ(renderer->materialsVersion(), mat);
  // Five steps of one frame pose frames 0 to 4 and leave the sprite at 5. The position grows by 10
  // a frame, so the left corner is at 40 - 8 = 32.
  EXPECT_FLOAT_EQ(m.vertices()[0].x, 40 - 8);
}

// A part whose pose moves through the animation is composed every frame without comparing
// first; it must show exactly what a part holding the same pose shows. Frame 0 of a moving
// animation against an animation that holds frame 0's pose, over flips, mirroring parents,
// scales a child does not inherit and flips for the image only.
TEST_F(KfPartTest, AMovingPoseShowsWhatTheSamePoseHeldStillShows) {
  struct Options {
    bool spriteH, spriteV, parentFlip, parentMirrored, childKeepsScale, imageOnly;
  };
  // Both variants get the same keys at frame 0, and the moving one also gets keys at frame 9 with
  // other values. At frame 0 they must therefore agree, though one has changing values and the
  // other constant ones.
  const auto build = [](const Options& o, bool moving) {
    AnimBuilder b(10, 9);
    const int p = b.AddPart("p", KfPartType::Normal, 0, {0, 0, 16, 8}, 2, 4);
    const int c = b.AddPart("c", KfPartType::Normal, p, {0, 0, 8, 8}, 0, 8);
    // Frame 0's pose, and where a moving animation goes by its last frame.
    const auto keys = [&](int part, int x, int y, float angle, float sx, float sy) {
      b.Key<KfIntKeyFrame>(part, A::PosX, 0, x).Key<KfIntKeyFrame>(part, A::PosY, 0, y);
      b.Key<KfFloatKeyFrame>(part, A::Angle, 0, angle);
      b.Key<KfFloatKeyFrame>(part, A::ScaleX, 0, sx).Key<KfFloatKeyFrame>(part, A::ScaleY, 0, sy);
      if (!moving) return;
      b.Key<KfIntKeyFrame>(part, A::PosX, 9, x + 30).Key<KfIntKeyFrame>(part, A::PosY, 9, y - 7);
      b.Key<KfFloatKeyFrame>(part, A::Angle, 9, angle + 80);
      b.Key<KfFloatKeyFrame>(part, A::ScaleX, 9, sx * 2)
          .Key<KfFloatKeyFrame>(part, A::ScaleY, 9, 1);
    };
    // The parent can be mirrored in two ways, by a negative scale here and by a flip key below.
    // They are separate switches because they may also cancel out.
    keys(p, 12, -5, 30, o.parentMirrored ? -1.5f : 1.5f, 0.75f);
    keys(c, 6, 9, -45, 0.5f, 2);
    b.Key<KfFloatKeyFrame>(0, A::Angle, 0, 10.0f);
    if (moving) b.Key<KfFloatKeyFrame>(0, A::Angle, 9, 50.0f);
    if (o.parentFlip) b.Key<KfBoolKeyFrame>(p, A::FlipH, 0, true);
    // The child takes over the parent's horizontal flip, so that the switch for the parent's flip
    // key also tests composition one level down.
    b.Inherit(c, A::FlipH, true, 1);
    if (o.childKeepsScale) {
      b.Inherit(c, A::ScaleX, false, 0);
      b.Inherit(c, A::ScaleY, false, 0);
    }
    b.Anim().hvFlipForImageOnly = o.imageOnly;
    return b.Build();
  };
  // Six switches give 64 combinations, one bit each. For example 37 = 1 + 4 + 32 flips the sprite
  // horizontally, sets the parent's flip key and limits flips to the image.
  for (int bits = 0; bits < 64; ++bits) {
    const Options o{(bits & 1) != 0, (bits & 2) != 0,  (bits & 4) != 0,
                    (bits & 8) != 0, (bits & 16) != 0, (bits & 32) != 0};
    SCOPED_TRACE(bits);
    KfSprite* sprites[2];
    for (int moving = 0; moving < 2; ++moving) {
      KfSprite* s = MakeSprite(build(o, moving == 1), moving ? "moving" : "still");
      s->hFlip = o.spriteH;
      s->vFlip = o.spriteV;
      ShowFrame(*s, 0);
      sprites[moving] = s;
    }
    const auto& still = sprites[0]->mesh()->vertices();
    const auto& moved = sprites[1]->mesh()->vertices();
    ASSERT_EQ(still.size(), moved.size());
    // Compares bytes, not values: 0 and -0 are equal as floats but differ here, and mirroring can
    // easily produce a -0 on just one of the two paths.
    EXPECT_EQ(std::memcmp(still.data(), moved.data(), still.size() * sizeof(Vector3)), 0);
    const auto& su = sprites[0]->mesh()->uv();
    const auto& mu = sprites[1]->mesh()->uv();
    EXPECT_EQ(std::memcmp(su.data(), mu.data(), su.size() * sizeof(Vector2)), 0);
    for (int i = 0; i < 3; ++i) {
      const KfPart& a = *sprites[0]->GetPart(i);
      const KfPart& m = *sprites[1]->GetPart(i);
      EXPECT_EQ(std::memcmp(&a._scale, &m._scale, sizeof a._scale), 0) << i;
      EXPECT_EQ(std::memcmp(&a._quaternion, &m._quaternion, sizeof a._quaternion), 0) << i;
      EXPECT_EQ(std::memcmp(&a._pos, &m._pos, sizeof a._pos), 0) << i;
      EXPECT_EQ(a._flipH, m._flipH) << i;
    }
  }
}

// A 30 fps animation on a 60 Hz display shows each frame for two steps. The second step
// announces what the first did every frame (a keyed position, a blend key in force), and what
// was changed between the two steps from outside the records still shows.
TEST_F(KfPartTest, AFrameShownTwiceAnnouncesAgainAndTakesChangesMadeBetween) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0);
  b.Key<KfIntKeyFrame>(p, A::PosX, 0, 0).Key<KfIntKeyFrame>(p, A::PosX, 9, 90);
  b.Key<KfFloatKeyFrame>(p, A::Trans, 0, 0.5f);
  b.Key<KfColorBlendKeyFrame>(
      p, A::PartsCol, 0,
      Blend(KfColorBlendTarget::Overall, KfColorBlendOperation::Mix, {0, 255, 0, 255}));
  // One change made between two steps that show the same whole frame, and what must be seen after
  // the second step.
  struct Case {
    const char* name;
    std::function<void(KfSprite&)> between;
    std::function<void(const KfSprite&)> check;
  };
  const std::vector<Case> cases = {
      {"nothing", [](KfSprite&) {}, [](const KfSprite&) {}},
      {"a sprite flip", [](KfSprite& s) { s.hFlip = true; },
       [](const KfSprite& s) { EXPECT_FLOAT_EQ(s.mesh()->vertices()[0].x, -(30 - 8)); }},
      {"an opacity set from outside", [p](KfSprite& s) { s.GetPart(p)->SetAlphaValue(0.25f); },
       [](const KfSprite& s) { EXPECT_FLOAT_EQ(s.mesh()->uv2()[0].y, 0.5f); }},
      {"vertices written from outside",
       [](KfSprite& s) {
         // Writes past the parts straight into the mesh. The next step must compose the quad again
         // from the records, giving 30 - 8 = 22, even though the frame is the same as before.
         auto v = const_cast<engine::Mesh*>(s.mesh())->vertexStorage();
         v[0] = Vector3(7, 7, 7);
         s.UpdateVertex();
       },
       [](const KfSprite& s) { EXPECT_FLOAT_EQ(s.mesh()->vertices()[0].x, 30 - 8); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KfSprite* s = MakeSprite(b.Build());
    ShowFrame(*s, 3);
    const engine::Mesh& m = *s->mesh();
    EXPECT_FLOAT_EQ(m.vertices()[0].x, 30 - 8);
    const auto vert = m.verticesVersion(), col = m.colorsVersion();
    c.between(*s);
    // 3.5 is still frame 3, so the records are the ones just shown. A step that skipped its work
    // for that reason would miss the changes made in between.
    ShowFrame(*s, 3.5f);
    // Exactly one more, also in the case that calls UpdateVertex between the steps: that call and
    // the step after it count as one announcement.
    EXPECT_EQ(m.verticesVersion(), vert + 1);
    EXPECT_EQ(m.colorsVersion(), col + 1);
    EXPECT_EQ(m.colors()[0], Color(0, 1, 0, 1));
    c.check(*s);
  }
}

// The parts write straight into the mesh's arrays; a mesh resized behind the sprite's back
// must not leave them writing into freed storage.
TEST_F(KfPartTest, AMeshResizedFromOutsideGetsItsArraysBack) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0);
  b.Key<KfIntKeyFrame>(p, A::PosX, 0, 0).Key<KfIntKeyFrame>(p, A::PosX, 9, 90);
  KfSprite* s = MakeSprite(b.Build());
  // A copy, because the mesh's own array is replaced below.
  const std::vector<Vector3> before(s->mesh()->vertices().begin(), s->mesh()->vertices().end());
  engine::Mesh& mesh = *s->gameObject().GetComponent<engine::MeshFilter>()->mesh();
  engine::LogCapture log;
  mesh.SetVertices(std::vector<Vector3>(64, Vector3(7, 7, 7)));
  mesh.SetColors({});
  s->GetPart(p)->SetAlphaValue(0.25f);  // between frames, before the sprite has noticed
  EXPECT_TRUE(log.Contains("resized from outside"));
  ASSERT_EQ(s->mesh()->colors().size(), 4u);
  EXPECT_FLOAT_EQ(s->mesh()->colors()[0].a, 0.25f);
  // The second resize makes the array too small and leaves the repair to the sprite's step; the
  // first was noticed by a part's setter. Both ways have to restore four vertices.
  mesh.SetVertices(std::vector<Vector3>(2, Vector3(7, 7, 7)));
  ShowFrame(*s, 0);
  ASSERT_EQ(s->mesh()->vertices().size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s->mesh()->vertices()[i], before[i]) << i;
}

// The 16 wide picture moves by 4 pixels and widens by 2 on each frame of a 64 wide image. At frame
// 4 it covers 16 to 16 + 16 + 8 = 40, and at frame 8 it covers 32 to 64. With the origin at 0 the
// right corner's x equals the width, 24 or 32.
TEST_F(KfPartTest, ImageOffsetsMoveUvsPerSpriteAndResizeTheQuad) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0, {0, 0, 16, 16}, 0, 0);
  b.Key<KfIntKeyFrame>(p, A::ImageOffsetX, 0, 0).Key<KfIntKeyFrame>(p, A::ImageOffsetX, 8, 32);
  b.Key<KfIntKeyFrame>(p, A::ImageOffsetW, 0, 0).Key<KfIntKeyFrame>(p, A::ImageOffsetW, 8, 16);
  auto anim = b.Build();
  const std::vector<Vector2> stored = anim->PartList[p]->UVs;
  KfSprite* s1 = MakeSprite(anim, "s1");
  KfSprite* s2 = MakeSprite(anim, "s2");
  ShowFrame(*s1, 4);  // offset x 16, width + 8
  ShowFrame(*s2, 8);  // offset x 32, width + 16
  // Posing s1 again after s2 shows that the two sprites keep separate texture coordinates: if they
  // shared them, one would show the other's offsets.
  ShowFrame(*s1, 4);
  EXPECT_EQ(anim->PartList[p]->UVs, stored);  // playing leaves the shared asset as it was
  EXPECT_FLOAT_EQ(s1->mesh()->uv()[0].x, 16.0f / 64);
  EXPECT_FLOAT_EQ(s1->mesh()->uv()[1].x, 40.0f / 64);
  EXPECT_FLOAT_EQ(s2->mesh()->uv()[1].x, 64.0f / 64);
  EXPECT_FLOAT_EQ(s1->mesh()->vertices()[1].x, 24);
  EXPECT_FLOAT_EQ(s2->mesh()->vertices()[1].x, 32);
}

// Moving the origin moves the quad the other way: 3 to the right in the picture takes the corners
// 3 to the left, and 2 down takes them 2 up, since picture y grows downwards and mesh y upwards.
TEST_F(KfPartTest, OriginOffsetsMoveTheCorners) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0);
  b.Key<KfIntKeyFrame>(p, A::OriginOffsetX, 0, 3).Key<KfIntKeyFrame>(p, A::OriginOffsetY, 0, 2);
  KfSprite* s = MakeSprite(b.Build());
  EXPECT_EQ(s->mesh()->vertices()[0], Vector3(-8 - 3, 8 + 2, 0));
  EXPECT_EQ(s->mesh()->vertices()[2], Vector3(8 - 3, -8 + 2, 0));
}

TEST_F(KfPartTest, MaterialCopiesChangesAndReverts) {
  KfSprite* s = MakeSprite(kf_test::OnePart(10, 9));
  KfPart& part = *s->GetPart(1);
  auto* renderer = s->gameObject().GetComponent<engine::MeshRenderer>();
  const auto shared = part.GetMaterial();
  auto copy = part.IndividualizeMaterial(true);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, shared);
  EXPECT_EQ(copy->name, shared->name);
  // With false the part hands back the copy it already has, so repeated calls do not pile up
  // materials.
  EXPECT_EQ(part.IndividualizeMaterial(false), copy);
  // The new material reaches the renderer with the next step, not with the call itself.
  Step(*s, 0);
  EXPECT_EQ(renderer->sharedMaterials()[0], copy);

  auto other = std::make_shared<engine::Material>();
  part.ChangeMaterial(other);
  EXPECT_EQ(part.GetMaterial(), other);
  part.RevertChangedMaterial();
  EXPECT_EQ(part.GetMaterial(), shared);
  // The local pointer still holds the first copy, so a new material cannot reuse its address and
  // the comparison is meaningful.
  EXPECT_NE(part.IndividualizeMaterial(false), copy);  // the old copy was dropped
  part.SetColorBlendType(KfColorBlendOperation::Sub);  // back to the image's own materials
  EXPECT_EQ(part.GetMaterial()->name, "m4");
}

// Nodes mirror the chain of parts, with the root's node under the sprite's own transform. A second
// call returns the same node.
TEST_F(KfPartTest, CreateTransformMakesTheAncestorsAndFollowsThePart) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Null, 0);
  int c = b.AddPart("c", KfPartType::Normal, p);
  b.Key<KfIntKeyFrame>(c, A::PosX, 0, 0).Key<KfIntKeyFrame>(c, A::PosX, 9, 9);
  KfSprite* s = MakeSprite(b.Build());
  engine::Transform* node = s->GetPart(c)->CreateTransform();
  EXPECT_EQ(node->gameObject().name(), "c");
  EXPECT_EQ(node->parent()->gameObject().name(), "p");
  EXPECT_EQ(node->parent()->parent()->gameObject().name(), "root");
  EXPECT_EQ(node->parent()->parent()->parent(), &s->transform());
  EXPECT_EQ(s->GetPart(c)->CreateTransform(), node);
  Step(*s, 0.3f);
  // The step before only advanced to frame 3; this one poses it and so moves the node to x = 3.
  Step(*s, 0);
  EXPECT_FLOAT_EQ(node->localPosition.x, 3);
  EXPECT_EQ(s->TransformAt("c"), node);
}

// A part that names itself as parent finds nothing built yet. It logs one error and keeps an empty
// sub-mesh without material, and the sprite still plays with its other parts.
TEST_F(KfPartTest, PartWhoseParentIsNotBuiltStaysHalfBuilt) {
  AnimBuilder b(10, 9);
  b.AddPart("a", KfPartType::Normal, 0);
  int bad = b.AddPart("b", KfPartType::Normal, 2);  // its own index
  engine::LogCapture log;
  KfSprite* s = MakeSprite(b.Build());
  EXPECT_EQ(log.Count("##### parent sprite must be created already!!", engine::LogLevel::Error), 1);
  EXPECT_TRUE(s->GetPart(bad)->IsBroken());
  EXPECT_FALSE(s->GetPart(bad)->GetMaterial());
  EXPECT_TRUE(s->mesh()->GetTriangles(bad - 1).empty());
  Step(*s, 0.1f);
  EXPECT_FLOAT_EQ(s->_animeFrame, 1);
}

// ---- Key events ----

struct Fired {
  int part;
  std::string kind;
  int value;
};

class KfPartEventTest : public KfPartTest {
 protected:
  // Callbacks belong to the parts that exist now. A new animation brings new parts, so a test that
  // swaps it has to add its callbacks again.
  void Listen(KfSprite& s) {
    for (const auto& p : s.GetParts()) {
      p->AddOnUserDataKey([this](KfPart& pt, const KfAttrValueInterface& v) {
        fired.push_back({pt._index, "user", dynamic_cast<const KfUserDataKeyValue&>(v).Num});
      });
      p->AddOnSoundKey([this](KfPart& pt, const KfAttrValueInterface& v) {
        fired.push_back({pt._index, "sound", dynamic_cast<const KfSoundKeyValue&>(v).SoundId});
      });
    }
  }
  std::vector<int> Values() const {
    std::vector<int> out;
    for (const Fired& f : fired) out.push_back(f.value);
    return out;
  }
  std::vector<Fired> fired;
};

// 0.29 s at 10 frames per second is 2.9 frames, so the step goes from 3.2 to 6.1 and passes 4, 5
// and 6. Nothing fires in that step; the next one fires all of it, even though it does not
// advance.
TEST_F(KfPartEventTest, KeysPassedInOneStepFireInOrderNextUpdate) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0);
  b.Key<KfUserDataKeyFrame>(p, A::User, 4, kf_test::UserNum(4));
  b.Key<KfUserDataKeyFrame>(p, A::User, 5, kf_test::UserNum(5));
  b.Key<KfSoundKeyFrame>(p, A::Sound, 5, kf_test::SoundId(50));
  KfSprite* s = MakeSprite(b.Build());
  s->SetPlayDirection(KfAnimePlayDirection::Forward);  // range length 10
  Listen(*s);
  s->_animeFrame = 3.2f;
  Step(*s, 0.29f);
  EXPECT_TRUE(fired.empty());
  EXPECT_NEAR(s->_animeFrame, 6.1f, 1e-5f);
  Step(*s, 0);
  EXPECT_EQ(Values(), (std::vector<int>{4, 5, 50}));  // user keys, then sound keys
}

// Frame 0 is not passed by any advance, so it has to count as passed when playback begins. With
// half a frame per step the second update is still on frame 0 and must not fire the key again.
TEST_F(KfPartEventTest, FirstFrameKeyFiresOnTheFirstUpdate) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0);
  b.Key<KfUserDataKeyFrame>(p, A::User, 0, kf_test::UserNum(7));
  KfSprite* s = MakeSprite(b.Build());
  Listen(*s);
  Step(*s, 0.05f);
  EXPECT_EQ(Values(), (std::vector<int>{7}));
  for (int i = 0; i < 5; ++i) Step(*s, 0.05f);
  EXPECT_EQ(Values(), (std::vector<int>{7}));
}

TEST_F(KfPartEventTest, AStoppedSpriteFiresTheLastKeysOnce) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0);
  b.Key<KfSoundKeyFrame>(p, A::Sound, 4, kf_test::SoundId(4));
  b.Key<KfSoundKeyFrame>(p, A::Sound, 9, kf_test::SoundId(9));
  KfSprite* s = MakeSprite(b.Build());
  s->SetPlayDirection(KfAnimePlayDirection::Forward);
  s->PlayCount = 1;
  Listen(*s);
  // Paused right after passing frame 4: it fires once.
  s->_animeFrame = 3.5f;
  Step(*s, 0.1f);
  s->Pause();
  // The first of these updates fires frame 4, which was passed before the pause; the others find
  // nothing new.
  for (int i = 0; i < 3; ++i) Step(*s, 0.1f);
  EXPECT_EQ(Values(), (std::vector<int>{4}));
  // The last advance of a play-once animation jumps over its end: frame 9 fires once.
  s->Play();
  s->_animeFrame = 8.5f;
  Step(*s, 0.2f);
  EXPECT_FALSE(s->IsPlaying());
  // 8.5 + 2 runs past the end, so the sprite stops at frame 9. That key still waits for the next
  // update and must not be lost because playback is over.
  for (int i = 0; i < 4; ++i) Step(*s, 0.1f);
  EXPECT_EQ(Values(), (std::vector<int>{4, 9}));
}

TEST_F(KfPartEventTest, AResetInsideAKeyCallbackFiresTheResetFrameKeyNextUpdate) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0);
  b.Key<KfSoundKeyFrame>(p, A::Sound, 0, kf_test::SoundId(0));
  b.Key<KfSoundKeyFrame>(p, A::Sound, 5, kf_test::SoundId(5));
  KfSprite* s = MakeSprite(b.Build());
  s->SetPlayDirection(KfAnimePlayDirection::Forward);
  Listen(*s);
  // When frame 5 sounds, the sprite is paused and rewound from inside the callback.
  s->GetParts()[p]->AddOnSoundKey([s](KfPart&, const KfAttrValueInterface& v) {
    // Without this return the key at frame 0 would also rewind the sprite.
    if (dynamic_cast<const KfSoundKeyValue&>(v).SoundId != 5) return;
    s->Pause();
    s->ResetAnimationStatus();
  });
  s->_animeFrame = 4.5f;
  Step(*s, 0.1f);
  // Drops whatever fired before the advance over frame 5, so that the list holds only what comes
  // after it.
  fired.clear();
  for (int i = 0; i < 4; ++i) Step(*s, 0.1f);
  EXPECT_EQ(Values(), (std::vector<int>{5, 0})) << "the key of the reset frame fires once";
}

// A key callback that turns the sprite round fires no frame the advance did not pass: the
// rest of the frames passed still fire, and the turned sprite's frame fires at the next update.
TEST_F(KfPartEventTest, ATurnInsideAKeyCallbackKeepsTheFramesAlreadyPassed) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0);
  for (int f = 0; f <= 9; ++f) b.Key<KfUserDataKeyFrame>(p, A::User, f, kf_test::UserNum(f));
  KfSprite* s = MakeSprite(b.Build());
  s->SetPlayDirection(KfAnimePlayDirection::Forward);
  s->_animeFrame = 3.2f;
  Step(*s, 0.29f);  // to 6.1, passing 4, 5 and 6
  // The callbacks are added after the advance, so only what the following update fires is
  // recorded.
  Listen(*s);
  s->GetPart(p)->AddOnUserDataKey([s](KfPart&, const KfAttrValueInterface& v) {
    if (dynamic_cast<const KfUserDataKeyValue&>(v).Num == 4)
      s->SetPlayDirection(KfAnimePlayDirection::Reverse, true);
  });
  Step(*s, 0);
  EXPECT_EQ(Values(), (std::vector<int>{4, 5, 6}));
  fired.clear();
  Step(*s, 0);
  EXPECT_EQ(Values(), (std::vector<int>{6}));
}

TEST_F(KfPartEventTest, EveryPartScansAPassedTurnTheSameWay) {
  AnimBuilder b(10, 9);
  for (int k = 0; k < 2; ++k) {
    int p = b.AddPart("p" + std::to_string(k), KfPartType::Normal, 0);
    for (int f : {7, 8, 9}) b.Key<KfUserDataKeyFrame>(p, A::User, f, kf_test::UserNum(f));
  }
  KfSprite* s = MakeSprite(b.Build());
  s->SetPlayDirection(KfAnimePlayDirection::RoundTrip);
  Listen(*s);
  s->_animeFrame = 8;
  Step(*s, 0.35f);  // 11.5 turns to 7.5
  EXPECT_FLOAT_EQ(s->_animeFrame, 7.5f);
  fired.clear();
  Step(*s, 0);
  // Each part reports the whole way by itself, up to 9 and back over 8 to 7, before the next part
  // begins. If the first part used up the record of the turn, the second would fire less.
  EXPECT_EQ(Values(), (std::vector<int>{9, 8, 7, 9, 8, 7}));
}

// An advance that wraps or turns can come back to the whole frame it left from: the frames it
// passed on the way still fire, unless it only turned or stopped at that very frame.
TEST_F(KfPartEventTest, AnAdvanceBackToTheSameWholeFrameFiresWhatItPassed) {
  using D = KfAnimePlayDirection;
  struct Case {
    const char* name;
    D dir;
    int32_t playCount;
    float from, dt, to;
    std::vector<int> fired;
  };
  // Going 2.5 frames on from 8 gives 10.5, which turns to 19 - 10.5 = 8.5: the same whole frame,
  // but 9 was passed and 8 entered again. From 9.25, 0.75 frames give 10, which turns to 9 without
  // leaving frame 9, so nothing fires.
  const Case cases[] = {
      {"turn at the end back to 8", D::RoundTrip, 0, 8, 0.25f, 8.5f, {9, 8}},
      {"turn at the start back to 1", D::ReverseRoundTrip, 0, 1.9f, 0.3f, 1.1f, {0, 1}},
      {"a whole loop", D::Forward, 0, 8.5f, 1.0f, 8.5f, {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"turn at the end frame itself", D::RoundTrip, 0, 9.25f, 0.075f, 9, {}},
      {"turn at the start frame itself", D::ReverseRoundTrip, 0, 0.75f, 0.1f, 0.25f, {}},
      {"stop at the end frame", D::Forward, 1, 9.25f, 0.1f, 9, {}},
  };
  for (const Case& c : cases) {
    AnimBuilder b(10, 9);
    int p = b.AddPart("p", KfPartType::Normal, 0);
    for (int f = 0; f <= 9; ++f) b.Key<KfUserDataKeyFrame>(p, A::User, f, kf_test::UserNum(f));
    KfSprite* s = MakeSprite(b.Build());
    s->SetPlayDirection(c.dir);
    s->PlayCount = c.playCount;
    Listen(*s);
    s->_animeFrame = c.from;
    Step(*s, c.dt);
    EXPECT_FLOAT_EQ(s->_animeFrame, c.to) << c.name;
    // Drops keys fired by the step that made the advance; the expected list is for the update
    // after it.
    fired.clear();
    Step(*s, 0);
    EXPECT_EQ(Values(), c.fired) << c.name;
    world_.Clear();
  }
}

// Only keys inside the play range fire: a frame shown outside it (the range narrowed after
// the reset, or a frame set past it) fires nothing, and the scan never steps outside it. A
// one-frame round trip passes its one frame at every turn, so its keys fire once per pass.
TEST_F(KfPartEventTest, OnlyKeysInsideThePlayRangeFire) {
  using D = KfAnimePlayDirection;
  struct Case {
    const char* name;
    float start, end;
    std::optional<D> dir;
    std::optional<float> frame;
    float dt;  // at 16 frames per second
    int steps;
    std::vector<int> fired;
  };
  // At 16 frames per second these times are exactly 1, 0.75 and 0.5 frames, and floats hold them
  // without rounding, so no key slips into a neighbouring step.
  const Case cases[] = {
      {"range narrowed after the reset", 2, 6, {}, {}, 0.0625f, 4, {6, 2, 3, 4, 5, 2, 3}},
      {"a reset into the range", 2, 6, D::Forward, {}, 0.0625f, 3, {2, 3, 4}},
      {"frame set past the range", 2, 5, {}, 8, 0.0625f, 3, {2, 3}},
      {"one-frame round trip", 5, 5, D::RoundTrip, {}, 0.046875f, 7, {5, 5, 5, 5, 5, 5}},
      {"one-frame reverse round trip", 5, 5, D::ReverseRoundTrip, {}, 0.03125f, 4, {5, 5, 5, 5}},
      {"one-frame loop", 5, 5, D::Forward, {}, 0.0625f, 3, {5, 5, 5}},
  };
  for (const Case& c : cases) {
    AnimBuilder b(16, 9);
    int p = b.AddPart("p", KfPartType::Normal, 0);
    for (int f = 0; f <= 9; ++f) b.Key<KfUserDataKeyFrame>(p, A::User, f, kf_test::UserNum(f));
    KfSprite* s = MakeSprite(b.Build());
    s->SetStartFrame(c.start);
    s->SetEndFrame(c.end);
    // The range is set first because setting a direction resets the sprite to the first frame of
    // the range in force. Rows without a direction keep the frame they had, which may lie outside
    // the new range.
    if (c.dir) s->SetPlayDirection(*c.dir);
    if (c.frame) s->SetAnimFrame(*c.frame);
    Listen(*s);
    for (int i = 0; i < c.steps; ++i) Step(*s, c.dt);
    EXPECT_EQ(Values(), c.fired) << c.name;
    fired.clear();
    world_.Clear();
  }
}

// A reset or a new animation from a key callback holds its first frame until the next update,
// which fires that frame's key, as when they are made between updates.
TEST_F(KfPartEventTest, AResetOrRebuildFromAKeyCallbackStartsAtTheNextUpdate) {
  for (const bool rebuild : {false, true}) {
    AnimBuilder b(10, 9);
    int p = b.AddPart("p", KfPartType::Normal, 0);
    b.Key<KfUserDataKeyFrame>(p, A::User, 0, kf_test::UserNum(0));
    b.Key<KfUserDataKeyFrame>(p, A::User, 5, kf_test::UserNum(5));
    auto anim = b.Build();
    AnimBuilder ob(10, 9, "other");
    int q = ob.AddPart("q", KfPartType::Normal, 0);
    ob.Key<KfUserDataKeyFrame>(q, A::User, 0, kf_test::UserNum(100));
    auto other = ob.Build();
    KfSprite* s = MakeSprite(anim);
    s->SetPlayDirection(KfAnimePlayDirection::Forward);
    bool done = false;
    auto onKey = [&](KfPart& part, const KfAttrValueInterface& v) {
      const int n = dynamic_cast<const KfUserDataKeyValue&>(v).Num;
      fired.push_back({part._index, "user", n});
      if (n != 5 || done) return;
      // Limits the reset or rebuild to one, however often key 5 is passed.
      done = true;
      if (rebuild) {
        part.Sprite().SetAnimation(other);
        // The new parts start without callbacks, so the recorder has to be added to them here to
        // catch the key with value 100.
        part.Sprite().GetPart(q)->AddOnUserDataKey([&](KfPart& pt, const KfAttrValueInterface& w) {
          fired.push_back({pt._index, "user", dynamic_cast<const KfUserDataKeyValue&>(w).Num});
        });
      } else {
        part.Sprite().ResetAnimationStatus();
      }
    };
    s->GetPart(p)->AddOnUserDataKey(onKey);
    s->_animeFrame = 4.5f;
    Step(*s, 0.1f);
    Step(*s, 0.1f);  // 5 fires and resets or rebuilds
    // The update that ran the callback must not advance any more, or the new start would already
    // be at frame 1 and its first frame skipped.
    EXPECT_FLOAT_EQ(s->_animeFrame, 0) << rebuild;
    Step(*s, 0.1f);
    EXPECT_FLOAT_EQ(s->_animeFrame, 1) << rebuild;
    EXPECT_EQ(Values(), (std::vector<int>{5, rebuild ? 100 : 0})) << rebuild;
    fired.clear();
    // The callbacks refer to locals of this round, so the sprite is removed before they go out of
    // scope.
    world_.Clear();
  }
}

// Asks for events directly, since only user and sound keys have callbacks; for the rest a call
// logs one warning and goes on.
TEST_F(KfPartEventTest, OtherAttributesAreNotEvents) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0);
  b.Key<KfBoolKeyFrame>(p, A::FlipH, 0, false).Key<KfBoolKeyFrame>(p, A::FlipH, 1, true);
  KfSprite* s = MakeSprite(b.Build());
  engine::LogCapture log;
  s->GetPart(p)->_OnEvent(A::FlipH);  // the key at frame 0 is passed after the reset
  s->GetPart(p)->_OnEvent(A::Num);
  EXPECT_EQ(log.Count("Not implemented event: FlipH", engine::LogLevel::Warning), 1);
  EXPECT_EQ(log.Count("Not implemented event: Num", engine::LogLevel::Warning), 1);
}

TEST_F(KfPartEventTest, CallbacksCanBeRemovedAlsoWhileFiring) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0);
  b.Key<KfUserDataKeyFrame>(p, A::User, 0, kf_test::UserNum(1));
  b.Key<KfUserDataKeyFrame>(p, A::User, 1, kf_test::UserNum(2));
  KfSprite* s = MakeSprite(b.Build());
  KfPart& part = *s->GetPart(p);
  EXPECT_FALSE(part.ExistsOnUserDataKey());
  int calls = 0;
  // Declared before the callback, which captures it by reference and needs the value that is
  // assigned only when the add call returns.
  KfPart::KeyframeCallbackList::Id id = 0;
  id = part.AddOnUserDataKey([&](KfPart& pt, const KfAttrValueInterface&) {
    ++calls;
    pt.RemoveOnUserDataKey(id);
  });
  EXPECT_TRUE(part.ExistsOnUserDataKey());
  Step(*s, 0.1f);
  Step(*s, 0.1f);
  // Keys at frames 0 and 1 are due in these two steps. The callback removes itself while it runs
  // for the first, so the second finds none.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(part.ExistsOnUserDataKey());
}

// The callback may drop the very parts the sprite is stepping through. Part q stands after p so
// that the old build still has a part left to step at that moment.
TEST_F(KfPartEventTest, AKeyCallbackMayRebuildOrDestroyTheSprite) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0);
  b.AddPart("q", KfPartType::Normal, 0);
  b.Key<KfUserDataKeyFrame>(p, A::User, 0, kf_test::UserNum(1));
  auto anim = b.Build();
  auto other = kf_test::OnePart(10, 4, "other");
  KfSprite* s = MakeSprite(anim);
  s->GetPart(p)->AddOnUserDataKey(
      [&](KfPart& part, const KfAttrValueInterface&) { part.Sprite().SetAnimation(other); });
  Step(*s, 0.1f);  // the remaining part of the old build is not updated any more
  EXPECT_EQ(s->Animation(), other);
  EXPECT_EQ(s->GetParts().size(), 2u);
  Step(*s, 0.1f);
  EXPECT_FLOAT_EQ(s->_animeFrame, 1);

  KfSprite* t = MakeSprite(anim, "t");
  // Taken before the step, because the object is destroyed during it; the reference tests false
  // from then on.
  engine::Ref<engine::GameObject> obj = t->gameObject().SelfRef();
  t->GetPart(p)->AddOnUserDataKey([&](KfPart& part, const KfAttrValueInterface&) {
    world_.Destroy(&part.Sprite().gameObject());
  });
  Step(*t, 0.1f);
  EXPECT_FALSE(obj);
  EXPECT_TRUE(t->GetParts().empty());
}

}  // namespace
