/*
 * Builds rotations from an axis and angle or from Euler degrees, chains them, turns vectors and
 * reads the angles back. Euler goes through AngleAxis and the product, and eulerAngles undoes that
 * same order, so a change of order in one must be made in the other.
 */
#include "engine/math/quaternion.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kDeg2Rad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRad2Deg = 180.0f / std::numbers::pi_v<float>;

float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  // fmod keeps the sign of its input, so -90 stays -90 there and becomes 270 here.
  return r < 0 ? r + 360.0f : r;
}
}  // namespace

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
  Vector3 n = axis.Normalized();
  // A quaternion holds half the angle: 90 degrees about z gives z and w both about 0.7071.
  float h = deg * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float x_deg, float y_deg, float z_deg) {
  // Rotation about z first, then x, then y: q = qy * qx * qz.
  Quaternion qx = AngleAxis(x_deg, {1, 0, 0});
  Quaternion qy = AngleAxis(y_deg, {0, 1, 0});
  Quaternion qz = AngleAxis(z_deg, {0, 0, 1});
  return qy * qx * qz;
}

// As with matrices, the right-hand rotation is applied first.
Quaternion Quaternion::operator*(const Quaternion& q) const {
  return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
          w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  Vector3 u{x, y, z};
  // Gives the same as q * v * inverse(q) with two cross products; holds for unit quaternions only.
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Euler(): R = Ry * Rx * Rz.
  float sinx = 2.0f * (w * x - y * z);
  // Rounding can push the value just past 1, where asin would return NaN.
  sinx = sinx > 1 ? 1 : sinx < -1 ? -1 : sinx;
  float ex = std::asin(sinx);
  float ey, ez;
  if (std::fabs(sinx) < 0.99999f) {
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  } else {
    // With x near 90 or -90 the y and z turns share an axis and cannot be told apart, so z is set
    // to 0 and y takes the whole turn: Euler(90, 30, 10) reads back as about (90, 20, 0).
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    ez = 0;
  }
  return {Wrap360(ex * kRad2Deg), Wrap360(ey * kRad2Deg), Wrap360(ez * kRad2Deg)};
}

}  // namespace engine
