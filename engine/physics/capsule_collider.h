// A capsule collider: a cylinder with a half-sphere at each end, along one local axis.
// height is the full length, caps included; a height under twice the radius is a sphere.
// Under scale, the length follows the scale along its axis and the radius the larger of the
// two other axes' scales.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  Vector3 center;       // local
  float radius = 0.5f;  // local
  float height = 2;     // local
  int direction = 1;    // 0 = x, 1 = y, 2 = z

  // The world segment whose points within worldRadius() make the capsule.
  void WorldSegment(Vector3* a, Vector3* b, float* world_radius) const;

  bool RaycastShape(const Ray& ray, float max_distance, ShapeHit* hit) const override;
  Bounds bounds() const override;
  // Along the box's longest axis (y, then x, then z on ties); the radius reaches the corners
  // of the box's cross-section and the segment spans the box's length.
  void FitTo(const Bounds& local) override;
};

}  // namespace engine
