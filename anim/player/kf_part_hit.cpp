// Hit tests and debug lines of a part's quad.
#include <algorithm>

#include "anim/player/kf_part.h"
#include "anim/player/kf_part_quad.h"
#include "anim/player/kf_sprite.h"
#include "engine/render/debug_draw.h"

using engine::Vector3;

// The unchecked downcast holds because the private constructor lets only KfPart, a friend, build
// this base.
const KfPart& KfPartQuad::Part() const {
  return static_cast<const KfPart&>(*this);
}

std::array<Vector3, 4> KfPartQuad::MakeGlobalPoints(Vector3 gpos, std::span<const Vector3> verts,
                                                    int32_t startIndex) {
  std::array<Vector3, 4> out;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t k = startIndex + i;
    // A startIndex of -4, as the root has, makes k run from -4 to -1, so all four points are gpos
    // itself.
    const bool inside = k >= 0 && static_cast<size_t>(k) < verts.size();
    out[i] = (inside ? verts[k] : Vector3()) + gpos;
  }
  return out;
}

std::array<Vector3, 4> KfPartQuad::GlobalPoints() const {
  const KfPart& p = Part();
  // Returns before _mgr is read and without adding the node's position, so these are zeros in
  // world space.
  if (p._vIndex < 0) return {};
  return MakeGlobalPoints(p._mgr->Position(), p._mgr->MeshVertices(), p._vIndex);
}

bool KfPartQuad::ContainsPointInPlane(const std::array<Vector3, 4>& v, Vector3 pt) {
  for (int i = 0; i < 4; ++i) {
    const Vector3 a = v[i] - pt;
    const Vector3 b = v[(i + 1) % 4] - pt;
    // The cross product's sign tells the side of the edge. For corners (0,1), (1,1), (1,0), (0,0),
    // the first edge gives -0.5 from pt (0.5,0.5) and passes, but 1 from (0.5,2), which rejects.
    if (a.x * b.y - a.y * b.x > 0) return false;
  }
  return true;
}

void KfPartQuad::MakeMinMaxPosition(Vector3 gpos, std::span<const Vector3> verts,
                                    int32_t startIndex, Vector3& lt, Vector3& rb) {
  // Starts inverted so that the first point replaces both corners.
  lt = sVec3Max;
  rb = sVec3Min;
  for (const Vector3& p : MakeGlobalPoints(gpos, verts, startIndex)) {
    lt.x = std::min(lt.x, p.x);
    rb.x = std::max(rb.x, p.x);
    lt.y = std::min(lt.y, p.y);
    rb.y = std::max(rb.y, p.y);
  }
}

bool KfPartQuad::Intersects(const KfPart& other, bool ignoreZ) const {
  const std::array<Vector3, 4> a = GlobalPoints();
  const std::array<Vector3, 4> b = other.GlobalPoints();
  if (!ignoreZ && a[0].z != b[0].z) return false;
  for (const Vector3& p : b)
    if (ContainsPointInPlane(a, p)) return true;
  // The second pass catches this quad lying wholly inside the other, where no corner of the other
  // is inside this one.
  for (const Vector3& p : a)
    if (ContainsPointInPlane(b, p)) return true;
  return false;
}

bool KfPartQuad::IntersectsByAABB(const KfPart& other, bool ignoreZ) const {
  if (!ignoreZ && GlobalPoints()[0].z != other.GlobalPoints()[0].z) return false;
  const KfPart& self = Part();
  Vector3 lt, rb, lt2, rb2;
  MakeMinMaxPosition(self._mgr->Position(), self._mgr->MeshVertices(), self._vIndex, lt, rb);
  MakeMinMaxPosition(other._mgr->Position(), other._mgr->MeshVertices(), other._vIndex, lt2, rb2);
  // On both axes, each box must end no earlier than the other starts: x ranges 0 to 2 and 2 to 5
  // pass, as 2 >= 2 and 5 >= 0.
  return rb.x >= lt2.x && rb.y >= lt2.y && rb2.x >= lt.x && rb2.y >= lt.y;
}

void KfPartQuad::DrawQuadrangle(Vector3 lt, Vector3 rt, Vector3 rb, Vector3 lb,
                                engine::Color color) {
  engine::DebugDraw::Line(lt, rt, color);
  engine::DebugDraw::Line(rt, rb, color);
  engine::DebugDraw::Line(rb, lb, color);
  engine::DebugDraw::Line(lb, lt, color);
}

void KfPartQuad::DrawRectangle(Vector3 lt, Vector3 rb, engine::Color color) {
  DrawQuadrangle(lt, Vector3(rb.x, lt.y, lt.z), rb, Vector3(lt.x, rb.y, lt.z), color);
}

void KfPartQuad::DrawBounds(const engine::Bounds& bounds, engine::Color color) {
  const Vector3 lo = bounds.min(), hi = bounds.max();
  DrawQuadrangle(lo, Vector3(hi.x, lo.y, lo.z), hi, Vector3(lo.x, hi.y, lo.z), color);
}

void KfPartQuad::DrawBoundingPart() const {
  const std::array<Vector3, 4> p = GlobalPoints();
  DrawQuadrangle(p[0], p[1], p[2], p[3], engine::Color(0, 1, 0, 1));
}

void KfPartQuad::DrawBoundingPartAABB() const {
  const KfPart& self = Part();
  Vector3 lt, rb;
  MakeMinMaxPosition(self._mgr->Position(), self._mgr->MeshVertices(), self._vIndex, lt, rb);
  // Both corners carry z 0, so the box is drawn there whatever the part's depth.
  DrawRectangle(lt, rb, engine::Color(1, 0, 0, 1));
}
