// Exact ray tests against world-space shapes. Each gives the distance along the ray to the
// first point of the shape (0 when the ray starts inside or on it) and the surface normal
// there (against the ray when it starts inside). Touching counts as a hit. A shape without
// volume or area (a sphere or capsule of radius 0, a box flat in two or three axes) is
// never hit; a box flat in one axis is a parallelogram and is hit on either side.
#pragma once

#include "engine/math/ray.h"
#include "engine/math/vector.h"

namespace engine {

struct ShapeHit {
  float distance = 0;
  Vector3 normal;
};

// A box as its centre and three half-axis vectors (edges from the centre to the face
// centres); the axes may be skewed by a parent's non-uniform scale.
struct OrientedBox {
  Vector3 center;
  Vector3 axes[3];
};

bool RayBox(const Ray& ray, const OrientedBox& box, float max_distance, ShapeHit* hit);
bool RaySphere(const Ray& ray, Vector3 center, float radius, float max_distance, ShapeHit* hit);
// The capsule around segment a-b: every point within radius of it.
bool RayCapsule(const Ray& ray, Vector3 a, Vector3 b, float radius, float max_distance,
                ShapeHit* hit);

}  // namespace engine
