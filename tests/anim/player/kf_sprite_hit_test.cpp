#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "anim/player/kf_part.h"
#include "anim/player/kf_sprite.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/debug_draw.h"
#include "tests/anim/player/kf_sprite_fixture.h"

namespace {

using engine::Vector3;
using kf_test::AnimBuilder;

// A sprite whose only part is a Bound quad of w x h pixels centred on the origin.
std::shared_ptr<KfAnimation> BoundQuad(int32_t w, int32_t h) {
  AnimBuilder b(10, 9);
  b.AddPart("hit", KfPartType::Bound, 0, {0, 0, w, h}, w / 2, h / 2);
  return b.Build();
}

// A 16 x 16 Bound quad hanging to the right of the origin (x 0..16, y -8..8): a flip moves it.
std::shared_ptr<KfAnimation> RightQuad() {
  AnimBuilder b(10, 9);
  b.AddPart("hit", KfPartType::Bound, 0, {0, 0, 16, 16}, 0, 8);
  return b.Build();
}

// How a sprite's node is placed besides its position: the creatures face left through hFlip,
// and scenes scale and turn nodes.
struct Placement {
  bool hFlip = false;
  Vector3 scale{1, 1, 1};
  float turn = 0;  // degrees about z
  bool rightQuad = false;
};

class KfSpriteHitTest : public kf_test::SpriteTest {
 protected:
  KfSprite* At(std::shared_ptr<const KfAnimation> anim, Vector3 pos, const Placement& p = {}) {
    KfSprite* s = MakeSprite(std::move(anim));
    s->hFlip = p.hFlip;
    s->SetScale(p.scale);
    s->SetRotation({0, 0, p.turn});
    s->SetPosition(pos);
    Step(*s, 0);  // the world box follows the node at the next upload
    s->UpdateVertex();
    Step(*s, 0);
    return s;
  }
};

// The bounds are the drawn mesh under the node's whole placement: flip, scale and turn.
TEST_F(KfSpriteHitTest, BoundsOverlapWhenTouchingAndByDepth) {
  KfSprite* a = At(BoundQuad(16, 16), {0, 0, 0});  // x and y -8..8
  struct Case {
    Vector3 pos;
    bool ignoreZ;
    bool hit;
    Placement b = {};
  } cases[] = {
      {{16, 0, 0}, false, true},  // faces touch at x = 8
      {{16.5f, 0, 0}, false, false},
      {{0, -16, 0}, false, true},
      {{4, 4, 5}, false, false},  // depths apart
      {{4, 4, 5}, true, true},
      {{40, 4, 5}, true, false},
      {{20, 0, 0}, false, false, {.rightQuad = true}},                // x 20..36
      {{20, 0, 0}, false, true, {.hFlip = true, .rightQuad = true}},  // facing left: x 4..20
      {{20, 0, 0}, false, true, {.scale = {2, 1, 1}}},                // x 4..36
      {{0, 20, 0}, false, false, {.scale = {2, 1, 1}}},               // y 12..28
      {{19, 0, 0}, false, true, {.turn = 45}},                        // x 7.7..30.3
      {{19, 0, 0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.pos.x << "," << c.pos.y << "," << c.pos.z << " flip " << c.b.hFlip
                 << " scale " << c.b.scale.x << " turn " << c.b.turn);
    KfSprite* b = At(c.b.rightQuad ? RightQuad() : BoundQuad(16, 16), c.pos, c.b);
    EXPECT_EQ(a->IntersectsByBounds(*b, c.ignoreZ), c.hit);
    EXPECT_EQ(b->IntersectsByBounds(*a, c.ignoreZ), c.hit);
  }
}

TEST_F(KfSpriteHitTest, BoundsFollowFlipScaleAndTurn) {
  struct Case {
    const char* name;
    Placement p;
    Vector3 center, size;
    Vector3 inside, outside;
  } cases[] = {
      {"as drawn", {.rightQuad = true}, {108, 0, 0}, {16, 16, 0}, {115, 0, 0}, {99, 0, 0}},
      {"facing left",
       {.hFlip = true, .rightQuad = true},
       {92, 0, 0},
       {16, 16, 0},
       {85, 0, 0},
       {101, 0, 0}},
      {"scaled", {.scale = {2, 0.5f, 1}}, {100, 0, 0}, {32, 8, 0}, {115, 3, 0}, {100, 5, 0}},
      {"turned",
       {.turn = 90, .rightQuad = true},
       {100, 8, 0},
       {16, 16, 0},
       {100, 15, 0},
       {109, 8, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KfSprite* s = At(c.p.rightQuad ? RightQuad() : BoundQuad(16, 16), {100, 0, 0}, c.p);
    const engine::Bounds& b = s->bounds();
    EXPECT_NEAR(b.center.x, c.center.x, 1e-4f);
    EXPECT_NEAR(b.center.y, c.center.y, 1e-4f);
    EXPECT_NEAR(b.size().x, c.size.x, 1e-4f);
    EXPECT_NEAR(b.size().y, c.size.y, 1e-4f);
    EXPECT_TRUE(s->ContainsPoint(c.inside, false));
    EXPECT_FALSE(s->ContainsPoint(c.outside, false));
  }
}

// updateBoundingBox takes the node's placement at once, without waiting for an upload, and
// refits the collider with it.
TEST_F(KfSpriteHitTest, UpdateBoundingBoxTakesTheNodeAsItIsNow) {
  KfSprite* s = At(BoundQuad(16, 8), {0, 0, 0});
  s->SetPosition({30, 10, 0});
  s->SetScale({2, 1, 1});
  EXPECT_FLOAT_EQ(s->bounds().center.x, 0);  // the last upload's placement
  s->updateBoundingBox();
  EXPECT_FLOAT_EQ(s->bounds().center.x, 30);
  EXPECT_FLOAT_EQ(s->bounds().center.y, 10);
  EXPECT_FLOAT_EQ(s->bounds().size().x, 32);
  EXPECT_TRUE(s->ContainsPoint({45, 10, 0}, false));
  EXPECT_FALSE(s->ContainsPoint({0, 0, 0}, false));
}

// The world box is worked out when first read, but from the node's placement at the upload:
// moving the node afterwards changes nothing until the next vertex upload.
TEST_F(KfSpriteHitTest, BoundsKeepThePlacementOfTheLastUpload) {
  KfSprite* s = MakeSprite(BoundQuad(16, 8));
  s->SetPosition({100, 0, 0});
  s->UpdateVertex();
  Step(*s, 0);  // uploads at x = 100, box not read yet
  s->SetPosition({-50, 0, 0});
  EXPECT_FLOAT_EQ(s->bounds().center.x, 100);
  EXPECT_FLOAT_EQ(s->bounds().size().x, 16);
  EXPECT_FLOAT_EQ(s->bounds().size().y, 8);
  EXPECT_TRUE(s->ContainsPoint({107, 0, 0}, false));
  EXPECT_FALSE(s->ContainsPoint({-50, 0, 0}, false));
  s->UpdateVertex();
  Step(*s, 0);
  EXPECT_FLOAT_EQ(s->bounds().center.x, -50);
  EXPECT_TRUE(s->ContainsPoint({-50, 0, 0}, false));
}

// Bound parts are met by the mesh's corners moved to the node's position: a flip moves them,
// the node's own scale and turn do not.
TEST_F(KfSpriteHitTest, BoundPartsByQuadAndByBox) {
  struct Case {
    const char* name;
    int32_t aw, ah, bw, bh;
    Vector3 bpos;
    bool ignoreZ;
    bool quad, box;
    Placement b = {};
  } cases[] = {
      {"inner quad inside the outer", 32, 32, 8, 8, {2, 2, 0}, false, true, true},
      {"plus sign: no corner inside", 40, 4, 4, 40, {0, 0, 0}, false, false, true},
      {"apart", 8, 8, 8, 8, {20, 0, 0}, false, false, false},
      {"touching edges", 8, 8, 8, 8, {8, 0, 0}, false, true, true},
      {"other depth", 16, 16, 16, 16, {1, 1, 3}, false, false, false},
      {"other depth ignored", 16, 16, 16, 16, {1, 1, 3}, true, true, true},
      {"right of the origin", 16, 16, 16, 16, {20, 0, 0}, false, false, false, {.rightQuad = true}},
      {"facing left",
       16,
       16,
       16,
       16,
       {20, 0, 0},
       false,
       true,
       true,
       {.hFlip = true, .rightQuad = true}},
      {"node scale not applied",
       16,
       16,
       16,
       16,
       {20, 0, 0},
       false,
       false,
       false,
       {.scale = {2, 1, 1}}},
      {"node turn not applied", 16, 16, 16, 16, {19, 0, 0}, false, false, false, {.turn = 45}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KfSprite* a = At(BoundQuad(c.aw, c.ah), {0, 0, 0});
    KfSprite* b = At(c.b.rightQuad ? RightQuad() : BoundQuad(c.bw, c.bh), c.bpos, c.b);
    EXPECT_EQ(a->IntersectsByBoundingParts(*b, c.ignoreZ, false), c.quad);
    EXPECT_EQ(b->IntersectsByBoundingParts(*a, c.ignoreZ, false), c.quad);
    EXPECT_EQ(a->IntersectsByBoundingParts(*b, c.ignoreZ, true), c.box);
  }
}

TEST_F(KfSpriteHitTest, SpritesWithoutMeshOrBoundPartsHitNothing) {
  KfSprite* a = At(BoundQuad(16, 16), {0, 0, 0});
  KfSprite* plain = At(kf_test::OnePart(10, 9), {0, 0, 0});
  KfSprite* empty = MakeSprite(nullptr);
  EXPECT_FALSE(a->IntersectsByBoundingParts(*plain, true, true));
  EXPECT_FALSE(a->IntersectsByBounds(*empty, true));
  EXPECT_FALSE(empty->IntersectsByBounds(*a, true));
  EXPECT_FALSE(empty->ContainsPoint({0, 0, 0}, true));
  EXPECT_TRUE(a->IntersectsByBounds(*plain, false));
}

TEST_F(KfSpriteHitTest, PointsInQuadsAndBoxesIncludeTheirEdges) {
  // Clockwise with y up: top-left, top-right, bottom-right, bottom-left.
  const std::array<Vector3, 4> q = {Vector3(0, 10, 0), Vector3(10, 10, 0), Vector3(10, 0, 0),
                                    Vector3(0, 0, 0)};
  EXPECT_TRUE(KfPart::ContainsPointInPlane(q, {5, 5, 0}));
  EXPECT_TRUE(KfPart::ContainsPointInPlane(q, {10, 5, 0}));  // on an edge
  EXPECT_TRUE(KfPart::ContainsPointInPlane(q, {0, 0, 0}));   // a corner
  EXPECT_FALSE(KfPart::ContainsPointInPlane(q, {10.01f, 5, 0}));
  const std::array<Vector3, 4> mirrored = {q[1], q[0], q[3], q[2]};
  EXPECT_FALSE(KfPart::ContainsPointInPlane(mirrored, {5, 5, 0}));

  KfSprite* s = At(BoundQuad(16, 16), {100, 0, 2});
  EXPECT_TRUE(s->ContainsPoint({108, 8, 2}, false));
  EXPECT_FALSE(s->ContainsPoint({108, 8, 0}, false));
  EXPECT_TRUE(s->ContainsPoint({108, 8, 0}, true));
  EXPECT_FALSE(s->ContainsPoint({108.5f, 8, 2}, false));

  Vector3 lt, rb;
  KfPart::MakeMinMaxPosition({100, 0, 2}, s->MeshVertices(), 0, lt, rb);
  EXPECT_EQ(lt, Vector3(92, -8, 0));
  EXPECT_EQ(rb, Vector3(108, 8, 0));
}

// The kept collider follows the mesh at every upload, whatever its shape. Frame 3 shows the
// 16 x 16 part 4 times as wide (x -32..32), frame 5 6 times.
TEST_F(KfSpriteHitTest, ColliderIsRefittedToTheMesh) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0);
  b.Key<KfFloatKeyFrame>(p, KfKeyAttr::ScaleX, 0, 1.0f)
      .Key<KfFloatKeyFrame>(p, KfKeyAttr::ScaleX, 9, 10.0f);
  auto anim = b.Build();
  struct Case {
    const char* name;
    std::function<engine::Collider*(engine::GameObject&)> add;
    // The shape's checks for a part x half-widths wide.
    std::function<void(engine::GameObject&, float x)> check;
  } cases[] = {
      {"box", [](engine::GameObject& o) { return o.AddComponent<engine::BoxCollider>(); },
       [](engine::GameObject& o, float x) {
         auto* box = o.GetComponent<engine::BoxCollider>();
         EXPECT_FLOAT_EQ(box->size.x, 2 * x);
         EXPECT_FLOAT_EQ(box->size.y, 16);
         EXPECT_FLOAT_EQ(box->size.z, 1);
       }},
      {"sphere", [](engine::GameObject& o) { return o.AddComponent<engine::SphereCollider>(); },
       [](engine::GameObject& o, float x) {
         auto* sphere = o.GetComponent<engine::SphereCollider>();
         EXPECT_EQ(sphere->center, Vector3(0, 0, 0));
         EXPECT_FLOAT_EQ(sphere->radius, std::sqrt(x * x + 8 * 8));  // to the corners
       }},
      {"capsule", [](engine::GameObject& o) { return o.AddComponent<engine::CapsuleCollider>(); },
       [](engine::GameObject& o, float x) {
         auto* capsule = o.GetComponent<engine::CapsuleCollider>();
         EXPECT_EQ(capsule->direction, 0);  // along the long side
         EXPECT_FLOAT_EQ(capsule->radius, 8);
         EXPECT_FLOAT_EQ(capsule->height, 2 * (x + 8));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* obj;
    engine::Collider* added;
    {
      engine::World::BuildScope scope(world_);
      obj = world_.CreateObject("s");
      obj->AddComponent<engine::MeshFilter>();
      obj->AddComponent<engine::MeshRenderer>();
      added = c.add(*obj);
      obj->AddComponent<KfSprite>();
    }
    KfSprite* s = obj->GetComponent<KfSprite>();
    s->UpdateCollider = true;
    s->SetAnimation(anim);
    EXPECT_EQ(s->collider(), added);
    for (int i = 0; i < 4; ++i) Step(*s, 0.1f);  // shows frame 3: scale 4
    c.check(*obj, 32);
    EXPECT_EQ(s->bounds().size(), Vector3(64, 16, 0));
    for (int i = 0; i < 2; ++i) Step(*s, 0.1f);  // frame 5: scale 6
    c.check(*obj, 48);
    world_.Clear();
  }
}

TEST_F(KfSpriteHitTest, DebugDrawingRecordsLines) {
  engine::DebugDraw::Clear();
  KfSprite* s = At(BoundQuad(16, 16), {0, 0, 0});
  s->DrawBoundingBox = true;
  s->DrawBoundingParts = true;
  s->Update();
  const auto lines = engine::DebugDraw::lines();
  ASSERT_EQ(lines.size(), 12u);  // bounds, the quad, its box
  EXPECT_EQ(lines[0].from, Vector3(-8, -8, 0));
  EXPECT_EQ(lines[0].to, Vector3(8, -8, 0));
  EXPECT_EQ(lines[0].color, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(lines[4].from, Vector3(-8, 8, 0));  // the quad starts at its top-left corner
  EXPECT_EQ(lines[4].color, engine::Color(0, 1, 0, 1));
  EXPECT_EQ(lines[8].color, engine::Color(1, 0, 0, 1));
  engine::DebugDraw::Clear();
}

}  // namespace
