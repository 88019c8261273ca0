// Rotation quaternion; Euler angles in degrees, applied z, then x, then y.
#pragma once

#include "engine/math/vector.h"

namespace engine {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
  static Quaternion Euler(float x_deg, float y_deg, float z_deg);
  static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
  static Quaternion AngleAxis(float deg, Vector3 axis);
  Vector3 eulerAngles() const;
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  Quaternion operator*(const Quaternion& q) const;
  Vector3 operator*(Vector3 v) const;  // rotates v
  constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace engine
