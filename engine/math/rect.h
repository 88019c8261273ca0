// Axis-aligned rectangle (x, y is the minimum corner) and bounding box.
#pragma once

#include "engine/math/vector.h"

namespace engine {

// The maximum edges are computed from corner and size on each call, and a negative size is kept as
// given, which puts xMax below xMin.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  // Half-open: with x = 0 and width = 10, p.x = 0 is inside and p.x = 10 is not, so rects sharing
  // an edge do not both claim it. A zero or negative size contains nothing.
  constexpr bool Contains(Vector2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

// Centre and half-size, as renderers and colliders report them.
struct Bounds {
  Vector3 center;
  Vector3 extents;
  constexpr Bounds() = default;
  // Takes the full size but stores half of it: size 4 becomes extents 2.
  constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  void SetMinMax(Vector3 lo, Vector3 hi) {
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
  // The existing box always counts, even a default one, which is the point at the origin:
  // encapsulating (2, 0, 0) then gives centre 1 and extent 1 on x.
  void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  // Closed on both sides, unlike Rect, so a box with zero extents still contains its centre.
  constexpr bool Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace engine
