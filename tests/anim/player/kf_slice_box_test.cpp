// The boxes the parts keep while writing their corners give the mesh the same bounds as a
// scan of its vertices in order, bit for bit.
#include "anim/player/kf_slice_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/anim/player/kf_sprite_fixture.h"

using engine::Vector3;

namespace {

// What Mesh::RecalculateBounds takes: the first vertex, then Min and Max with every vertex.
void Scan(const std::vector<Vector3>& v, Vector3& lo, Vector3& hi) {
  // The first vertex seeds both corners, so the list must not be empty. The running corner stays
  // the left operand and the vertices go in order, because 0 and -0 compare equal and which of
  // them remains can depend on operand order.
  lo = hi = v[0];
  for (const Vector3& p : v) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
}

// Compares bytes rather than values: 0 and -0 are equal as floats but differ here, and a NaN
// matches one of the same bit pattern although it never equals itself.
bool SameBits(Vector3 a, Vector3 b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// Each group of four vertices becomes one box, the boxes are folded, and the result is held
// against Scan over the same vertices.
TEST(KfSliceBox, FoldsAsAScanInOrder) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::vector<Vector3> vertices;  // 4 per slice
    // What FoldSliceBoxes must return. When it is false, only that return value is checked, since
    // the corners are then left to a scan.
    bool ordered;
  };
  const Case cases[] = {
      {"one quad", {{-8, -8, 0}, {8, -8, 0}, {-8, 8, 0}, {8, 8, 0}}, true},
      {"turned quads",
       {{1.5f, -2, 0.25f},
        {-3, 4, 0},
        {2, 2.5f, -1},
        {0.5f, -7, 0},
        {10, 10, 2},
        {9, -1, 2},
        {-0.5f, 3, 2},
        {4, 4, 3}},
       true},
      {"zeros of both signs, the last one negative",
       {{0, 1, 0}, {-0.0f, 2, -0.0f}, {0, 3, 0}, {-0.0f, 4, -0.0f}},
       true},
      {"zeros of both signs, the last one positive",
       {{-0.0f, -0.0f, -0.0f}, {0, 0, 0}, {-0.0f, 0, -0.0f}, {0, -0.0f, 0}},
       true},
      {"zeros across slices",
       {{0, 0, 0},
        {0, 0, 0},
        {0, 0, 0},
        {0, 0, 0},
        {-0.0f, -0.0f, -0.0f},
        {5, 5, 0},
        {-0.0f, 1, -0.0f},
        {2, -0.0f, 0},
        {0, 0, 0},
        {0, -0.0f, 1},
        {3, 0, -0.0f},
        {1, 1, 1}},
       true},
      {"equal values at the ends of the box",
       {{2, 2, 2}, {2, 2, 2}, {-2, -2, -2}, {-2, -2, -2}},
       true},
      {"infinities of one sign", {{inf, 0, 0}, {1, inf, 0}, {0, 1, inf}, {-2, 3, 0}}, true},
      {"infinities of the other sign",
       {{-inf, 0, 0}, {1, -inf, 0}, {0, 1, -inf}, {-2, 3, 0}},
       true},
      // Undecided, so a scan decides: infinities of both signs in different slices.
      {"infinities of both signs across slices",
       {{inf, 0, 0},
        {1, 1, 0},
        {2, 2, 0},
        {3, 3, 0},
        {0, -inf, 0},
        {1, 1, 0},
        {2, 2, 0},
        {3, 3, 0}},
       false},
      {"not a number", {{0, 0, 0}, {nan, 1, 0}, {1, 1, 0}, {2, 2, 0}}, false},
      {"not a number in depth, second slice",
       {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {0, 0, nan}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}},
       false},
  };
  // Many slices fold in runs side by side: ties between runs, and runs that do not divide
  // evenly, still give the scan's result.
  std::vector<Case> many;
  for (const size_t slices : {8u, 11u, 13u, 23u}) {
    Case c{"many slices, zeros of both signs and equal ends", {}, true};
    for (size_t i = 0; i < slices * 4; ++i) {
      // The sign pattern repeats every three vertices and so drifts against the four corners of a
      // slice. With 8 slices, i = 1 gives 15 % 3 == 0, so vertices 1, 4, 7 and so on hold -0. As x
      // is nothing but zeros, both its bounds rest on ties.
      const float zero = (i * 7 + slices) % 3 == 0 ? -0.0f : 0.0f;
      const float end = i % 5 == 0 ? 4.0f : zero;
      // (i * 3) % 4 == 1 holds for i = 3, 7, 11 and so on, so the fourth corner of every slice
      // ties for the smallest y at -4.
      c.vertices.push_back({zero, (i * 3) % 4 == 1 ? -4.0f : zero, end});
    }
    many.push_back(c);
    Case n = c;
    n.name = "many slices, not a number in the last run";
    // The third corner of the last slice, index 30 of 32 when there are 8 slices. The case without
    // it was already pushed as its own copy.
    n.vertices[slices * 4 - 2].y = nan;
    n.ordered = false;
    many.push_back(n);
  }
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.insert(all.end(), many.begin(), many.end());
  for (const Case& c : all) {
    std::vector<KfSliceBox> boxes(c.vertices.size() / 4);
    for (size_t i = 0; i < boxes.size(); ++i) MakeSliceBox(boxes[i], &c.vertices[i * 4]);
    Vector3 lo, hi, want_lo, want_hi;
    ASSERT_EQ(FoldSliceBoxes(boxes, lo, hi), c.ordered) << c.name;
    if (!c.ordered) continue;
    Scan(c.vertices, want_lo, want_hi);
    EXPECT_TRUE(SameBits(lo, want_lo)) << c.name << " (" << boxes.size() << "): smallest";
    EXPECT_TRUE(SameBits(hi, want_hi)) << c.name << " (" << boxes.size() << "): largest";
  }
  Vector3 lo, hi;
  // Without slices there is no first vertex to start from, so the fold reports false.
  EXPECT_FALSE(FoldSliceBoxes({}, lo, hi));
}

TEST(KfSliceBox, TheBoxMadeFromLanesIsTheBoxOfThePoints) {
  using F4 = kf_slice_box::F4;
  // Each lane holds one coordinate of all four corners; the array v below is the same data turned
  // round, so its second point is {-0, 2, -0}.
  const F4 xs = {3, -0.0f, 0, -5}, ys = {1, 2, -0.0f, 0}, zs = {0, -0.0f, 0, -0.0f};
  KfSliceBox lanes, points;
  MakeSliceBox(lanes, xs, ys, zs);
  const Vector3 v[4] = {{3, 1, 0}, {-0.0f, 2, -0.0f}, {0, -0.0f, 0}, {-5, 0, -0.0f}};
  MakeSliceBox(points, v);
  EXPECT_EQ(std::memcmp(&lanes.lo, &points.lo, sizeof lanes.lo), 0);
  EXPECT_EQ(std::memcmp(&lanes.hi, &points.hi, sizeof lanes.hi), 0);
  // This passes for either zero, as they compare equal; only the sign bit on the next line tells
  // them apart.
  EXPECT_EQ(lanes.hi[2], 0.0f);
  EXPECT_TRUE(std::signbit(lanes.hi[2]));  // the last zero of the four is -0
}

namespace kf_test {
namespace {

class KfSpriteBoundsTest : public SpriteTest {};

// The mesh's bounds against a scan of its vertices, bit for bit.
void ExpectScannedBounds(const engine::Mesh& mesh, const char* when) {
  // Scan reads the first vertex, so an empty mesh must stop here. A failed ASSERT leaves this
  // helper only; the calling test goes on.
  ASSERT_GT(mesh.vertexCount(), 0) << when;
  Vector3 lo, hi;
  Scan(mesh.vertices(), lo, hi);
  engine::Bounds want;
  // Bounds are compared as center and extents, so the scanned corners are converted to that form
  // first.
  want.SetMinMax(lo, hi);
  const engine::Bounds& got = mesh.bounds();
  EXPECT_TRUE(SameBits(got.center, want.center) && SameBits(got.extents, want.extents)) << when;
}

TEST_F(KfSpriteBoundsTest, MeshBoundsFollowTheWrittenCornersAndOutsideWrites) {
  using A = KfKeyAttr;
  AnimBuilder b(10, 9);
  const int32_t body = b.AddPart("body", KfPartType::Normal, 0);
  // The arm hangs under the body, so its corners take the body's movement as well as its own turn,
  // while the third part has a single key and hangs under the root.
  const int32_t arm = b.AddPart("arm", KfPartType::Normal, body, {16, 0, 8, 24}, 0, 4);
  const int32_t still = b.AddPart("still", KfPartType::Normal, 0, {0, 16, 8, 8}, 4, 4);
  b.Key<KfIntKeyFrame>(body, A::PosX, 0, -20).Key<KfIntKeyFrame>(body, A::PosX, 9, 35);
  b.Key<KfIntKeyFrame>(body, A::PosY, 0, 5).Key<KfIntKeyFrame>(body, A::PosY, 9, -12);
  b.Key<KfFloatKeyFrame>(arm, A::Angle, 0, 0.0f).Key<KfFloatKeyFrame>(arm, A::Angle, 9, 170.0f);
  b.Key<KfIntKeyFrame>(still, A::PosX, 0, 3);
  KfSprite* s = MakeSprite(b.Build());
  Step(*s, 0);
  const engine::Mesh* mesh = s->mesh();
  ASSERT_NE(mesh, nullptr);
  ExpectScannedBounds(*mesh, "first frame");
  // At 10 fps each step is one frame, so twelve steps carry the clock past the last frame, 9.
  for (int i = 0; i < 12; ++i) {
    Step(*s, 0.1f);
    ExpectScannedBounds(*mesh, "playing");
  }
  // Someone else moves the vertices: the next upload boxes them anew.
  auto& writable = const_cast<engine::Mesh&>(*mesh);
  std::vector<Vector3> moved = mesh->vertices();
  // Works on a copy, so the mesh is unchanged until SetVertices. Scaling and shifting move a
  // vertex at (1, 1, 0) to (103, -37, 0), which makes a box kept from the earlier corners show up
  // as a mismatch.
  for (Vector3& v : moved) v = v * 3.0f + Vector3{100, -40, 0};
  writable.SetVertices(moved);
  ExpectScannedBounds(*mesh, "set from outside");
  Step(*s, 0.1f);
  ExpectScannedBounds(*mesh, "after setting from outside");
  // A vertex that is not a number: the scan in order decides.
  moved = mesh->vertices();
  // The copy was taken again after the step, so this one coordinate is all that differs from what
  // the mesh holds.
  moved.back().y = std::nanf("");
  writable.SetVertices(moved);
  Step(*s, 0.1f);
  ExpectScannedBounds(*mesh, "with a vertex that is not a number");
}

}  // namespace
}  // namespace kf_test
