/*
 * Places a local box in the world in two forms: one keeps rotation and skew for the ray test, the
 * other is an axis-aligned enclosure. Both read the transform's matrix when called, so moving the
 * object needs no refresh here.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/renderer.h"

namespace engine {

OrientedBox BoxCollider::worldBox() const {
  Matrix4x4 m = transform().localToWorldMatrix();
  OrientedBox b;
  b.center = m.MultiplyPoint3x4(center);
  // The absolute value makes a size of -4 act like 4, giving a half-axis of 2.
  b.axes[0] = m.MultiplyVector({std::fabs(size.x) * 0.5f, 0, 0});
  b.axes[1] = m.MultiplyVector({0, std::fabs(size.y) * 0.5f, 0});
  b.axes[2] = m.MultiplyVector({0, 0, std::fabs(size.z) * 0.5f});
  return b;
}

bool BoxCollider::RaycastShape(const Ray& ray, float max_distance, ShapeHit* hit) const {
  return RayBox(ray, worldBox(), max_distance, hit);
}

Bounds BoxCollider::bounds() const {
  Bounds local;
  local.center = center;
  local.extents = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
  return TransformBounds(local, transform().localToWorldMatrix());
}

void BoxCollider::FitTo(const Bounds& local) {
  center = local.center;
  size = local.size();
}

}  // namespace engine
