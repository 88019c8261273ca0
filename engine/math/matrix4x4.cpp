/*
 * Builds, combines, applies and inverts 4x4 transforms for column vectors. TRS and Ortho make
 * matrices, the product chains them, and the Multiply methods apply one to a point or a direction.
 * The element operator takes row then column, while Inverse works on the flat array, where indices
 * 0 to 3 are the first column; mixing the two orders would transpose the result.
 */
#include "engine/math/matrix4x4.h"

#include <cmath>

namespace engine {

// Writes translation * rotation * scale directly, without two matrix products, so a point is
// scaled first, then turned, then moved. The quaternion must have unit length, or the rotation
// part also stretches.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
  Matrix4x4 r;
  float x = q.x, y = q.y, z = q.z, w = q.w;
  float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z;
  float wx = w * x, wy = w * y, wz = w * z;
  // Each of the first three columns is the image of one axis, multiplied by that axis's scale. For
  // 90 degrees about z, z and w are about 0.7071, so this column is (0, 1, 0) * s.x: x turns into
  // y.
  r(0, 0) = (1 - 2 * (yy + zz)) * s.x;
  r(1, 0) = (2 * (xy + wz)) * s.x;
  r(2, 0) = (2 * (xz - wy)) * s.x;
  r(0, 1) = (2 * (xy - wz)) * s.y;
  r(1, 1) = (1 - 2 * (xx + zz)) * s.y;
  r(2, 1) = (2 * (yz + wx)) * s.y;
  r(0, 2) = (2 * (xz + wy)) * s.z;
  r(1, 2) = (2 * (yz - wx)) * s.z;
  r(2, 2) = (1 - 2 * (xx + yy)) * s.z;
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  r(3, 0) = r(3, 1) = r(3, 2) = 0;
  r(3, 3) = 1;
  return r;
}

// Maps the box to -1..1 on each axis. With l 0 and rt 800 the x scale is 0.0025 and the offset -1,
// so 0 goes to -1 and 800 to 1. The negative z scale means looking down -z: z = -n gives -1 and z
// = -f gives 1. The two bounds of a pair must differ, or the division has a zero divisor.
Matrix4x4 Matrix4x4::Ortho(float l, float rt, float b, float t, float n, float f) {
  Matrix4x4 r;
  r(0, 0) = 2.0f / (rt - l);
  r(1, 1) = 2.0f / (t - b);
  r(2, 2) = -2.0f / (f - n);
  r(0, 3) = -(rt + l) / (rt - l);
  r(1, 3) = -(t + b) / (t - b);
  r(2, 3) = -(f + n) / (f - n);
  return r;
}

// The right-hand matrix acts first: (A * B) applied to a point equals A applied to B's result, so
// a parent's matrix goes on the left.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int rw = 0; rw < 4; ++rw) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += (*this)(rw, k) * o(k, c);
      r(rw, c) = s;
    }
  return r;
}

// Leaves out the bottom row, which is right for matrices whose bottom row is 0 0 0 1, such as
// those from TRS.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Matrix4x4& a = *this;
  Vector3 r = MultiplyPoint3x4(p);
  float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
  // A w of zero has no finite point, so the undivided result is returned. With a bottom row of 0 0
  // 0 1, w is 1 and this agrees with MultiplyPoint3x4.
  return w != 0 ? r / w : r;
}

// Skips the translation column, since a direction has no position; rotation and scale still apply,
// so the length may change.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Cofactor expansion on the column-major array.
  const auto& a = m;
  // Collects the transposed cofactors, which divided by the determinant give the inverse. The
  // signs alternate like a chessboard, so a slip in one term spoils one element only, or the
  // determinant if it is in the first row.
  std::array<float, 16> inv{};
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // First row of inv times first column of the matrix: this reuses the cofactors already worked
  // out.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // The limit is absolute, so very small scales count as singular too: a uniform scale of 1e-7 has
  // determinant 1e-21 and yields identity, while 1e-6 gives 1e-18 and is inverted.
  if (std::fabs(det) < 1e-20f) return Identity();
  Matrix4x4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

}  // namespace engine
