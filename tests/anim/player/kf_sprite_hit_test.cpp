#include <gtest/gtest.h>

#include <array>

#include "anim/player/kf_part.h"
#include "anim/player/kf_sprite.h"
#include "engine/physics/box_collider.h"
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

class KfSpriteHitTest : public kf_test::SpriteTest {
 protected:
  KfSprite* At(std::shared_ptr<const KfAnimation> anim, Vector3 pos) {
    KfSprite* s = MakeSprite(std::move(anim));
    s->SetPosition(pos);
    Step(*s, 0);  // the world box follows the node at the next upload
    s->UpdateVertex();
    Step(*s, 0);
    return s;
  }
};

TEST_F(KfSpriteHitTest, BoundsOverlapWhenTouchingAndByDepth) {
  KfSprite* a = At(BoundQuad(16, 16), {0, 0, 0});
  struct Case {
    Vector3 pos;
    bool ignoreZ;
    bool hit;
  } cases[] = {
      {{16, 0, 0}, false, true},  // faces touch at x = 8
      {{16.5f, 0, 0}, false, false}, {{0, -16, 0}, false, true},
      {{4, 4, 5}, false, false},  // depths apart
      {{4, 4, 5}, true, true},       {{40, 4, 5}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y << "," << c.pos.z);
    KfSprite* b = At(BoundQuad(16, 16), c.pos);
    EXPECT_EQ(a->IntersectsByBounds(*b, c.ignoreZ), c.hit);
    EXPECT_EQ(b->IntersectsByBounds(*a, c.ignoreZ), c.hit);
  }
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

TEST_F(KfSpriteHitTest, BoundPartsByQuadAndByBox) {
  struct Case {
    const char* name;
    int32_t aw, ah, bw, bh;
    Vector3 bpos;
    bool ignoreZ;
    bool quad, box;
  } cases[] = {
      {"inner quad inside the outer", 32, 32, 8, 8, {2, 2, 0}, false, true, true},
      {"plus sign: no corner inside", 40, 4, 4, 40, {0, 0, 0}, false, false, true},
      {"apart", 8, 8, 8, 8, {20, 0, 0}, false, false, false},
      {"touching edges", 8, 8, 8, 8, {8, 0, 0}, false, true, true},
      {"other depth", 16, 16, 16, 16, {1, 1, 3}, false, false, false},
      {"other depth ignored", 16, 16, 16, 16, {1, 1, 3}, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KfSprite* a = At(BoundQuad(c.aw, c.ah), {0, 0, 0});
    KfSprite* b = At(BoundQuad(c.bw, c.bh), c.bpos);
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

TEST_F(KfSpriteHitTest, ColliderIsRefittedToTheMesh) {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0);
  b.Key<KfFloatKeyFrame>(p, KfKeyAttr::ScaleX, 0, 1.0f)
      .Key<KfFloatKeyFrame>(p, KfKeyAttr::ScaleX, 9, 10.0f);
  auto anim = b.Build();
  engine::GameObject* obj;
  {
    engine::World::BuildScope scope(world_);
    obj = world_.CreateObject("s");
    obj->AddComponent<engine::MeshFilter>();
    obj->AddComponent<engine::MeshRenderer>();
    obj->AddComponent<engine::BoxCollider>();
    obj->AddComponent<KfSprite>();
  }
  KfSprite* s = obj->GetComponent<KfSprite>();
  s->UpdateCollider = true;
  s->SetAnimation(anim);
  for (int i = 0; i < 4; ++i) Step(*s, 0.1f);  // shows frame 3: scale 4
  auto* box = obj->GetComponent<engine::BoxCollider>();
  EXPECT_EQ(s->collider(), box);
  EXPECT_FLOAT_EQ(box->size.x, 64);
  EXPECT_FLOAT_EQ(box->size.y, 16);
  EXPECT_FLOAT_EQ(box->size.z, 1);
  EXPECT_EQ(s->bounds().size(), Vector3(64, 16, 0));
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
