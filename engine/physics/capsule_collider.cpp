/*
 * Reduces the capsule to a world segment and radius, which feed both the ray test and the bounds,
 * so the two agree on the shape. Fitting works the other way, choosing local fields from a box.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace engine {
namespace {

float Component3(Vector3 v, int i) {
  return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
Vector3 Axis(int i) {
  return i == 0 ? Vector3{1, 0, 0} : (i == 1 ? Vector3{0, 1, 0} : Vector3{0, 0, 1});
}

}  // namespace

void CapsuleCollider::WorldSegment(Vector3* a, Vector3* b, float* world_radius) const {
  // A direction outside 0..2 is pulled to the nearest axis.
  int axis = std::clamp(direction, 0, 2);
  Matrix4x4 m = transform().localToWorldMatrix();
  Vector3 c = m.MultiplyPoint3x4(center);
  Vector3 along = m.MultiplyVector(Axis(axis));
  float radial = std::max(m.MultiplyVector(Axis((axis + 1) % 3)).Length(),
                          m.MultiplyVector(Axis((axis + 2) % 3)).Length());
  float r = std::fabs(radius) * radial;
  float half = std::fabs(height) * 0.5f * along.Length();
  // The caps take one radius from each end: height 2 and radius 0.5 unscaled leave s = 0.5. A
  // height of 0.5 would give a negative value, so s becomes 0 and both ends meet at the centre.
  float s = std::max(0.0f, half - r);
  Vector3 u = along.Normalized();
  *a = c - u * s;
  *b = c + u * s;
  *world_radius = r;
}

bool CapsuleCollider::RaycastShape(const Ray& ray, float max_distance, ShapeHit* hit) const {
  Vector3 a, b;
  float r;
  WorldSegment(&a, &b, &r);
  return RayCapsule(ray, a, b, r, max_distance, hit);
}

Bounds CapsuleCollider::bounds() const {
  Vector3 a, b;
  float r;
  WorldSegment(&a, &b, &r);
  Bounds out;
  // Padding the segment's box by the radius on each axis covers both caps.
  out.SetMinMax(Vector3::Min(a, b) - Vector3{r, r, r}, Vector3::Max(a, b) + Vector3{r, r, r});
  return out;
}

void CapsuleCollider::FitTo(const Bounds& local) {
  Vector3 e = local.extents;
  int axis = 1;
  if (e.x > e.y && e.x >= e.z)
    axis = 0;
  else if (e.z > e.y && e.z > e.x)
    axis = 2;
  float ea = Component3(e, (axis + 1) % 3), eb = Component3(e, (axis + 2) % 3);
  direction = axis;
  center = local.center;
  // Half-sizes of 3 and 4 across the axis give a radius of 5.
  radius = std::sqrt(ea * ea + eb * eb);
  // The segment covers the box's length; with the radius reaching the cross-section's
  // corners, every corner is inside.
  height = 2 * (Component3(e, axis) + radius);
}

}  // namespace engine
