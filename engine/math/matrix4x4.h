// 4x4 matrix, column-major (m[col * 4 + row]), acting on column vectors.
#pragma once

#include <array>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

struct Matrix4x4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  // Orthographic projection to clip space.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float near, float far);

  float& operator()(int row, int col) { return m[col * 4 + row]; }
  float operator()(int row, int col) const { return m[col * 4 + row]; }
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector3 MultiplyPoint(Vector3 p) const;  // with perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  Matrix4x4 Inverse() const;  // identity when singular
};

}  // namespace engine
