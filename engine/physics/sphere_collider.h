// A sphere collider. Under a non-uniform scale it stays a sphere, scaled by the largest axis.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  Vector3 center;       // local
  float radius = 0.5f;  // local

  Vector3 worldCenter() const;
  float worldRadius() const;

  bool RaycastShape(const Ray& ray, float max_distance, ShapeHit* hit) const override;
  Bounds bounds() const override;
  // Centre of the box; radius reaching its corners.
  void FitTo(const Bounds& local) override;
};

}  // namespace engine
