// Plain vector records in single precision.
#pragma once

#include <cmath>

namespace engine {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // Exact comparison without tolerance: results that differ by rounding are unequal, and a NaN
  // component makes a vector unequal even to itself.
  constexpr bool operator==(const Vector2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // Divides without a zero check; Normalized and MoveTowards test the length before they use it.
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr bool operator==(const Vector3&) const = default;

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  // Avoids the square root, so compare it with a squared distance: for a radius of 3, test against
  // 9.
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  Vector3 Normalized() const {
    float l = Length();
    // A length up to 1e-12 yields the zero vector instead of dividing by almost nothing, so the
    // result is not guaranteed to have length 1.
    return l > 1e-12f ? *this / l : Vector3{};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters: x cross y is +z and swapping the arguments negates it. Parallel inputs give
  // zero.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
  // t is not clamped: 0 gives a, and 1.5 goes half the span beyond b.
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  // Works per component, so the result can mix both inputs: (1, 5, 0) and (3, 2, 0) give (1, 2,
  // 0).
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
  }
  // Moves current towards target by at most max_delta.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float max_delta) {
    Vector3 d = target - current;
    float l = d.Length();
    // Returning target itself lands on it exactly and prevents overshoot: from 0 to 10 with
    // max_delta 3 the steps are 3, 6, 9, 10. The zero test matters for a negative max_delta, where
    // the first test fails and the division below would be by zero.
    if (l <= max_delta || l == 0.0f) return target;
    return current + d / l * max_delta;
  }
  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
};

inline constexpr Vector3 operator*(float s, Vector3 v) {
  return v * s;
}

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Vector4&) const = default;
};

}  // namespace engine
