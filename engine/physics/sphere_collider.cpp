/*
 * Derives a world sphere from the local centre and radius through the object's matrix, and uses it
 * for both the ray test and the bounds.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace engine {

Vector3 SphereCollider::worldCenter() const {
  return transform().localToWorldMatrix().MultiplyPoint3x4(center);
}

float SphereCollider::worldRadius() const {
  Matrix4x4 m = transform().localToWorldMatrix();
  // Each transformed unit axis has that axis's scale as its length: scale (1, 2, 3) gives 3, so
  // radius 0.5 becomes 1.5.
  float s = std::max({m.MultiplyVector({1, 0, 0}).Length(), m.MultiplyVector({0, 1, 0}).Length(),
                      m.MultiplyVector({0, 0, 1}).Length()});
  return std::fabs(radius) * s;
}

bool SphereCollider::RaycastShape(const Ray& ray, float max_distance, ShapeHit* hit) const {
  return RaySphere(ray, worldCenter(), worldRadius(), max_distance, hit);
}

Bounds SphereCollider::bounds() const {
  float r = worldRadius();
  Bounds b;
  b.center = worldCenter();
  b.extents = {r, r, r};
  return b;
}

void SphereCollider::FitTo(const Bounds& local) {
  center = local.center;
  // The length of the extents is the half-diagonal: (1, 2, 2) gives 3.
  radius = local.extents.Length();
}

}  // namespace engine
