// A part's quad seen from outside: hit tests against another part's quad or box, the
// geometry they rest on, and debug lines. A part's global points are its four mesh vertices
// in the sprite plus the world position of the sprite's node; the node's rotation and scale
// are not applied. KfPart is the only kind of quad: it derives from this, which adds no state.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

class KfPart;

class KfPartQuad {
 public:
  // The most negative and most positive float in x and y: the start of a box's search.
  static constexpr engine::Vector3 sVec3Min{-3.4028235e38f, -3.4028235e38f, 0};
  static constexpr engine::Vector3 sVec3Max{3.4028235e38f, 3.4028235e38f, 0};

  // Quad against quad: some corner of one inside the other. Unless ignoreZ, quads whose
  // first vertices differ in z never intersect.
  bool Intersects(const KfPart& other, bool ignoreZ) const;
  // Box against box, edges touching included; the same z rule.
  bool IntersectsByAABB(const KfPart& other, bool ignoreZ) const;
  // The part's four global points; all zero for a part without a mesh slice.
  std::array<engine::Vector3, 4> GlobalPoints() const;
  // verts[startIndex + i] + gpos, i = 0 to 3; a vertex outside verts counts as (0, 0, 0).
  static std::array<engine::Vector3, 4> MakeGlobalPoints(engine::Vector3 gpos,
                                                         std::span<const engine::Vector3> verts,
                                                         int32_t startIndex);
  // Inside the clockwise quad v (y up) or on its edges; a mirrored quad contains nothing.
  static bool ContainsPointInPlane(const std::array<engine::Vector3, 4>& v, engine::Vector3 pt);
  // lt = smallest x and y, rb = largest x and y of the four points; z always 0.
  static void MakeMinMaxPosition(engine::Vector3 gpos, std::span<const engine::Vector3> verts,
                                 int32_t startIndex, engine::Vector3& lt, engine::Vector3& rb);

  // ---- Debug lines ----
  static void DrawQuadrangle(engine::Vector3 lt, engine::Vector3 rt, engine::Vector3 rb,
                             engine::Vector3 lb, engine::Color color);
  static void DrawRectangle(engine::Vector3 lt, engine::Vector3 rb, engine::Color color);
  static void DrawBounds(const engine::Bounds& bounds, engine::Color color);
  // The quad in green.
  void DrawBoundingPart() const;
  // The quad's box in red.
  void DrawBoundingPartAABB() const;

 private:
  friend class KfPart;
  KfPartQuad() = default;
  const KfPart& Part() const;
};
