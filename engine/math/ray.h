// A ray: an origin and a unit direction, in world units.
#pragma once

#include "engine/math/vector.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};  // unit length
  constexpr Ray() = default;
  // The direction is normalised; a zero direction stays zero (the ray then hits nothing).
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.Normalized()) {}
  constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
