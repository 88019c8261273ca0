/*
 * Checks how a transform combines its local position, rotation and scale with its parent's, and
 * what a change of parent does to the position and the active state. Positions are compared with a
 * small tolerance because rotations are computed in floating point.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

using engine::Quaternion;
using engine::Vector3;
using engine::World;

namespace {
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(Transform, WorldPositionComposesParentRotationAndScale) {
  World w;
  auto* p = w.CreateObject("p");
  auto* c = w.CreateObject("c", p);
  p->transform().localPosition = {10, 0, 0};
  p->transform().localRotation = Quaternion::Euler(0, 0, 90);
  p->transform().localScale = {2, 2, 1};
  c->transform().localPosition = {1, 0, 0};
  // Scale applies first, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns
  // about z to (0, 2, 0) and moves to (10, 2, 0).
  ExpectNear(c->transform().position(), {10, 2, 0});
  c->transform().SetPosition({0, 0, 0});
  ExpectNear(c->transform().position(), {0, 0, 0});
  ExpectNear(p->transform().InverseTransformPoint(p->transform().TransformPoint({3, 4, 5})),
             {3, 4, 5});
}

TEST(Transform, SetParentKeepsWorldPositionWhenAsked) {
  World w;
  auto* a = w.CreateObject("a");
  auto* b = w.CreateObject("b");
  a->transform().localPosition = {5, 5, 0};
  b->transform().localPosition = {1, 2, 3};
  b->transform().SetParent(&a->transform(), true);
  ExpectNear(b->transform().position(), {1, 2, 3});
  // To stay in place the local position becomes the difference from the parent: (1, 2, 3) - (5, 5,
  // 0) = (-4, -3, 3).
  ExpectNear(b->transform().localPosition, {-4, -3, 3});
  // With false the local values are left alone, so without a parent they become the world position
  // and the object jumps.
  b->transform().SetParent(nullptr, false);
  ExpectNear(b->transform().position(), {-4, -3, 3});
}

TEST(Transform, ReparentingUnderInactiveParentDeactivates) {
  World w;
  auto* hidden = w.CreateObject("hidden");
  hidden->SetActive(false);
  auto* o = w.CreateObject("o");
  EXPECT_TRUE(o->activeInHierarchy());
  o->transform().SetParent(&hidden->transform());
  EXPECT_FALSE(o->activeInHierarchy());
  // The object's own flag is untouched; only the state derived from its ancestors changed.
  EXPECT_TRUE(o->activeSelf());
}

TEST(Transform, EulerRoundTrip) {
  const Vector3 cases[] = {{0, 0, 30}, {10, 20, 30}, {0, 270, 0}, {45, 0, 0}};
  for (Vector3 e : cases) {
    // Several sets of angles can describe one rotation, so the test compares the effect on a
    // vector and not the angles themselves.
    Vector3 back = Quaternion::Euler(e).eulerAngles();
    ExpectNear(Quaternion::Euler(back) * Vector3{1, 2, 3}, Quaternion::Euler(e) * Vector3{1, 2, 3});
  }
}
