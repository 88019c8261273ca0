/*
 * Checks the ray tests for boxes, spheres and capsules against distances and normals worked out by
 * hand. Most tests hold a table of cases; each row goes through the ray function and then through
 * Check, which compares the outcome with the row. Misses, edge contacts and rays starting inside
 * sit next to plain hits, since those are the boundaries a change would move first. Boxes, spheres
 * and capsules with a zero size have checks of their own.
 */
#include "engine/physics/ray_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/quaternion.h"

using engine::OrientedBox;
using engine::Quaternion;
using engine::Ray;
using engine::RayBox;
using engine::RayCapsule;
using engine::RaySphere;
using engine::ShapeHit;
using engine::Vector3;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Each axis is a half edge: its direction is the box's orientation and its length the half size. A
// half size of 0 therefore gives a zero vector, which the flat and line boxes below rely on.
OrientedBox Box(Vector3 c, Vector3 half, Quaternion q = Quaternion::Identity()) {
  OrientedBox b;
  b.center = c;
  b.axes[0] = q * Vector3{half.x, 0, 0};
  b.axes[1] = q * Vector3{0, half.y, 0};
  b.axes[2] = q * Vector3{0, 0, half.z};
  return b;
}

struct Case {
  const char* what;
  Ray ray;
  bool hits;
  float distance;  // when it hits
  Vector3 normal;  // when it hits and the normal is checked (zero: not checked)
  float max_distance = kInf;
};

// A failed ASSERT leaves only this function, so the caller's loop still runs the remaining rows.
// On a miss it returns before reading the hit, whose fields mean nothing then.
void Check(const Case& c, bool hit, const ShapeHit& h) {
  ASSERT_EQ(hit, c.hits) << c.what;
  if (!hit) return;
  EXPECT_NEAR(h.distance, c.distance, 1e-4f) << c.what;
  if (c.normal.SqrLength() > 0) {
    EXPECT_NEAR(h.normal.x, c.normal.x, 1e-4f) << c.what;
    EXPECT_NEAR(h.normal.y, c.normal.y, 1e-4f) << c.what;
    EXPECT_NEAR(h.normal.z, c.normal.z, 1e-4f) << c.what;
  }
}

}  // namespace

TEST(RayBox, AxisAlignedCases) {
  // The front face is at z = -0.5, so a ray from z = -10 travels 9.5. The limit is inclusive: 9.5
  // still hits, 9.4 misses. A start inside gives distance 0 and a normal facing back along the
  // ray. The diagonal ray reaches y = -2 after 3 units per axis but x = -1 only after 4; the later
  // entry counts, giving 4 * sqrt(2) in world units although its direction is passed unnormalised.
  OrientedBox box = Box({0, 0, 0}, {1, 2, 0.5f});
  Vector3 fwd{0, 0, 1};
  const Case cases[] = {
      {"straight on", Ray({0, 0, -10}, fwd), true, 9.5f, {0, 0, -1}},
      {"off to the side", Ray({1.5f, 0, -10}, fwd), false, 0, {}},
      {"touching the right face", Ray({1, 0, -10}, fwd), true, 9.5f, {}},
      {"touching a corner edge", Ray({1, 2, -10}, fwd), true, 9.5f, {}},
      {"just past the corner", Ray({1.001f, 2, -10}, fwd), false, 0, {}},
      {"pointing away", Ray({0, 0, -10}, -fwd), false, 0, {}},
      {"from inside", Ray({0.5f, 0.5f, 0}, fwd), true, 0, {0, 0, -1}},
      {"from the far side", Ray({0, 0, 10}, -fwd), true, 9.5f, {0, 0, 1}},
      {"down into the top", Ray({0, 5, 0.2f}, {0, -1, 0}), true, 3, {0, 1, 0}},
      {"beyond the maximum", Ray({0, 0, -10}, fwd), false, 0, {}, 9.4f},
      {"at the maximum", Ray({0, 0, -10}, fwd), true, 9.5f, {}, 9.5f},
      {"diagonal", Ray({-5, -5, 0}, {1, 1, 0}), true, std::sqrt(2.0f) * 4, {}},
  };
  for (const Case& c : cases) {
    ShapeHit h;
    Check(c, RayBox(c.ray, box, c.max_distance, &h), h);
  }
}

TEST(RayBox, RotatedScaledAndSkewedBoxes) {
  // A 2 x 2 x 2 box turned 45 degrees about z: its corner points at -x, 1.414 from the centre.
  OrientedBox turned = Box({0, 0, 0}, {1, 1, 1}, Quaternion::Euler(0, 0, 45));
  ShapeHit h;
  ASSERT_TRUE(RayBox(Ray({-10, 0, 0}, {1, 0, 0}), turned, kInf, &h));
  EXPECT_NEAR(h.distance, 10 - std::sqrt(2.0f), 1e-4f);
  // The unturned box ends at x = 1, so a hit at 1.3 can only come from the turned corner.
  EXPECT_TRUE(RayBox(Ray({1.3f, 0, -10}, {0, 0, 1}), turned, kInf, &h))
      << "inside the turned corner";
  EXPECT_FALSE(RayBox(Ray({1.3f, 1.3f, -10}, {0, 0, 1}), turned, kInf, &h))
      << "inside the unturned box but outside the turned one";

  // Skewed: axis 0 leans along y (a parent scaled unevenly after a rotation).
  OrientedBox skew;
  skew.center = {0, 0, 0};
  // Axes 0 and 1 are not perpendicular, so projecting onto them gives wrong coordinates. The point
  // (0.99, 1.9) is 0.99 * axis 0 + 0.91 * axis 1, inside; projected on axis 0 it would seem to be
  // at (0.99 + 1.9) / 2 = 1.445, outside.
  skew.axes[0] = {1, 1, 0};
  skew.axes[1] = {0, 1, 0};
  skew.axes[2] = {0, 0, 1};
  // At x = 1 the box spans y in [0, 2].
  EXPECT_TRUE(RayBox(Ray({0.99f, 1.9f, -10}, {0, 0, 1}), skew, kInf, &h));
  EXPECT_FALSE(RayBox(Ray({0.99f, -0.5f, -10}, {0, 0, 1}), skew, kInf, &h));
}

TEST(RayBox, FlatAndDegenerateBoxes) {
  // A pick box whose depth is scaled to 0 is a rectangle hit from either side.
  OrientedBox flat = Box({0, -0.5f, 0}, {0.5f, 1.5f, 0});
  ShapeHit h;
  ASSERT_TRUE(RayBox(Ray({0.2f, 0.9f, -10}, {0, 0, 1}), flat, kInf, &h));
  EXPECT_NEAR(h.distance, 10, 1e-5f);
  EXPECT_NEAR(h.normal.z, -1, 1e-5f);
  // The point (0.5, -2) is a corner of the rectangle, so both limits are inclusive. The normal
  // turns to face the ray, here +z.
  ASSERT_TRUE(RayBox(Ray({0.5f, -2, 3}, {0, 0, -1}), flat, kInf, &h)) << "edge, from behind";
  EXPECT_NEAR(h.normal.z, 1, 1e-5f);
  EXPECT_FALSE(RayBox(Ray({0.6f, 0, -10}, {0, 0, 1}), flat, kInf, &h));
  EXPECT_FALSE(RayBox(Ray({0, 0, -10}, {1, 0, 0}), flat, kInf, &h)) << "along its plane";

  // Scaled to (0, 0, 1): a line, no pick area.
  OrientedBox line = Box({0, 0, 0}, {0, 0, 0.5f});
  // With two zero axes neither a ray along the line nor one across it may hit.
  EXPECT_FALSE(RayBox(Ray({0, 0, -10}, {0, 0, 1}), line, kInf, &h));
  EXPECT_FALSE(RayBox(Ray({0, -5, 0}, {0, 1, 0}), line, kInf, &h));
  EXPECT_FALSE(RayBox(Ray({0, 0, -10}, {0, 0, 0}), Box({0, 0, 0}, {1, 1, 1}), kInf, &h))
      << "a ray without direction";
}

TEST(RaySphere, Cases) {
  // With radius 1 the sphere starts at z = 4, just beyond the 3.9 limit of the last row. The
  // grazing ray touches at one point, level with the centre, hence distance 5 and a normal
  // straight up.
  Vector3 c{0, 0, 5};
  const Case cases[] = {
      {"centre on", Ray({0, 0, 0}, {0, 0, 1}), true, 4, {0, 0, -1}},
      {"grazing the top", Ray({0, 1, 0}, {0, 0, 1}), true, 5, {0, 1, 0}},
      {"just over the top", Ray({0, 1.001f, 0}, {0, 0, 1}), false, 0, {}},
      {"from inside", Ray({0, 0, 5.5f}, {1, 0, 0}), true, 0, {}},
      {"behind the ray", Ray({0, 0, 10}, {0, 0, 1}), false, 0, {}},
      {"too far", Ray({0, 0, 0}, {0, 0, 1}), false, 0, {}, 3.9f},
  };
  for (const Case& cs : cases) {
    ShapeHit h;
    Check(cs, RaySphere(cs.ray, c, 1, cs.max_distance, &h), h);
  }
  ShapeHit h;
  // The ray runs right through the centre, yet a sphere without size is not hit.
  EXPECT_FALSE(RaySphere(Ray({0, 0, 0}, {0, 0, 1}), c, 0, kInf, &h)) << "radius 0";
}

TEST(RayCapsule, Cases) {
  // Upright capsule: segment from y = -1 to y = 1, radius 0.5 (total height 3).
  Vector3 a{0, -1, 0}, b{0, 1, 0};
  // At y = 1.3 the ray passes 0.3 above the segment's end, where the cap is sqrt(0.25 - 0.09) =
  // 0.4 deep, so it hits at 9.6. Rays along the axis never cross the cylinder's side; only the
  // caps, at y = 1.5 and -1.5, can give their 8.5.
  const Case cases[] = {
      {"side of the cylinder", Ray({0, 0.5f, -10}, {0, 0, 1}), true, 9.5f, {0, 0, -1}},
      {"top cap", Ray({0, 1.3f, -10}, {0, 0, 1}), true, 10 - std::sqrt(0.25f - 0.09f), {}},
      {"above the top cap", Ray({0, 1.6f, -10}, {0, 0, 1}), false, 0, {}},
      {"beside the cylinder", Ray({0.6f, 0, -10}, {0, 0, 1}), false, 0, {}},
      {"touching the side", Ray({0.5f, 0, -10}, {0, 0, 1}), true, 10, {}},
      {"down the axis", Ray({0, 10, 0}, {0, -1, 0}), true, 8.5f, {0, 1, 0}},
      {"up the axis", Ray({0, -10, 0}, {0, 1, 0}), true, 8.5f, {0, -1, 0}},
      {"parallel, beside", Ray({0.7f, 10, 0}, {0, -1, 0}), false, 0, {}},
      {"from inside", Ray({0, 0, 0.2f}, {0, 0, 1}), true, 0, {}},
      {"slanted through the corner region",
       Ray({-10, 1.2f, 0}, {1, 0, 0}),
       true,
       10 - std::sqrt(0.25f - 0.04f),
       {}},
  };
  for (const Case& c : cases) {
    ShapeHit h;
    Check(c, RayCapsule(c.ray, a, b, 0.5f, c.max_distance, &h), h);
  }
  ShapeHit h;
  // Equal end points leave no axis direction to work with; the result must still be 10 - 2 = 8.
  ASSERT_TRUE(RayCapsule(Ray({0, 0, -10}, {0, 0, 1}), {0, 0, 0}, {0, 0, 0}, 2, kInf, &h))
      << "a zero segment is a sphere";
  EXPECT_NEAR(h.distance, 8, 1e-5f);
}
