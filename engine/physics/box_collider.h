// A box collider: an axis-aligned box in the object's local space.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vector3 center;         // local
  Vector3 size{1, 1, 1};  // local; a zero axis makes a flat box, still hit across its face

  // The world box: centre and half-axis vectors.
  OrientedBox worldBox() const;

  bool RaycastShape(const Ray& ray, float max_distance, ShapeHit* hit) const override;
  Bounds bounds() const override;
  // centre and size of the box.
  void FitTo(const Bounds& local) override;
};

}  // namespace engine
