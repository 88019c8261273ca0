#include "engine/physics/ray_shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Slack for touching contacts, relative to the shape's own size, so a ray along a face or
// past an edge still hits after rounding.
constexpr float kTouch = 1e-6f;

bool Accept(float t, float max_distance, Vector3 normal, ShapeHit* hit) {
  if (t > max_distance) return false;
  if (hit) {
    hit->distance = t;
    hit->normal = normal;
  }
  return true;
}

// Solves m * x = v for the 3x3 matrix with columns c0, c1, c2 by Cramer's rule.
Vector3 Solve(const Vector3 (&c)[3], float det, Vector3 v) {
  return {Vector3::Dot(v, Vector3::Cross(c[1], c[2])) / det,
          Vector3::Dot(c[0], Vector3::Cross(v, c[2])) / det,
          Vector3::Dot(c[0], Vector3::Cross(c[1], v)) / det};
}

bool RayParallelogram(const Ray& ray, Vector3 center, Vector3 u, Vector3 v, float max_distance,
                      ShapeHit* hit) {
  Vector3 n = Vector3::Cross(u, v);
  float denom = Vector3::Dot(n, ray.direction);
  if (denom == 0) return false;  // along the plane: no area is crossed
  float t = Vector3::Dot(n, center - ray.origin) / denom;
  if (t < 0) return false;
  Vector3 p = ray.GetPoint(t) - center;
  float uu = Vector3::Dot(u, u), uv = Vector3::Dot(u, v), vv = Vector3::Dot(v, v);
  float pu = Vector3::Dot(p, u), pv = Vector3::Dot(p, v);
  float det = uu * vv - uv * uv;
  float a = (pu * vv - pv * uv) / det;
  float b = (pv * uu - pu * uv) / det;
  if (std::fabs(a) > 1 + kTouch || std::fabs(b) > 1 + kTouch) return false;
  Vector3 normal = n.Normalized();
  if (denom > 0) normal = -normal;
  return Accept(t, max_distance, normal, hit);
}

}  // namespace

bool RayBox(const Ray& ray, const OrientedBox& box, float max_distance, ShapeHit* hit) {
  if (ray.direction.SqrLength() == 0) return false;
  const Vector3(&a)[3] = box.axes;
  float len[3] = {a[0].Length(), a[1].Length(), a[2].Length()};
  float det = Vector3::Dot(a[0], Vector3::Cross(a[1], a[2]));
  if (std::fabs(det) <= 1e-6f * len[0] * len[1] * len[2] || det == 0) {
    // Flat: test the face spanned by the two axes that span the most area.
    int best = -1;
    float best_area = 0;
    for (int k = 0; k < 3; ++k) {
      float area = Vector3::Cross(a[(k + 1) % 3], a[(k + 2) % 3]).Length();
      if (area > best_area) best_area = area, best = k;
    }
    float scale = std::max({len[0], len[1], len[2]});
    if (best < 0 || best_area <= 1e-6f * scale * scale) return false;
    return RayParallelogram(ray, box.center, a[(best + 1) % 3], a[(best + 2) % 3], max_distance,
                            hit);
  }
  // In the box's own coordinates it is the cube [-1, 1]^3 and the ray keeps its parameter.
  Vector3 o = Solve(a, det, ray.origin - box.center);
  Vector3 d = Solve(a, det, ray.direction);
  float oc[3] = {o.x, o.y, o.z}, dc[3] = {d.x, d.y, d.z};
  float t_enter = -std::numeric_limits<float>::infinity();
  float t_exit = std::numeric_limits<float>::infinity();
  int enter_axis = -1;
  float enter_sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (dc[i] == 0) {
      if (std::fabs(oc[i]) > 1 + kTouch) return false;
      continue;
    }
    float t1 = (-1 - kTouch - oc[i]) / dc[i];
    float t2 = (1 + kTouch - oc[i]) / dc[i];
    float sign = -1;  // entering through the -1 face
    if (t1 > t2) std::swap(t1, t2), sign = 1;
    if (t1 > t_enter) t_enter = t1, enter_axis = i, enter_sign = sign;
    t_exit = std::min(t_exit, t2);
    if (t_enter > t_exit) return false;
  }
  if (t_exit < 0) return false;
  if (t_enter <= 0 || enter_axis < 0) return Accept(0, max_distance, -ray.direction, hit);
  // The face normal is the cross product of the other two axes, pointed outwards.
  Vector3 n = Vector3::Cross(a[(enter_axis + 1) % 3], a[(enter_axis + 2) % 3]);
  if (det < 0) n = -n;
  return Accept(t_enter, max_distance, n.Normalized() * enter_sign, hit);
}

bool RaySphere(const Ray& ray, Vector3 center, float radius, float max_distance, ShapeHit* hit) {
  if (ray.direction.SqrLength() == 0 || !(radius > 0)) return false;
  Vector3 oc = ray.origin - center;
  float r2 = radius * radius;
  float c = oc.SqrLength() - r2;
  if (c <= 0) return Accept(0, max_distance, -ray.direction, hit);
  float b = Vector3::Dot(oc, ray.direction);
  if (b > 0) return false;  // outside and moving away
  float disc = b * b - c;
  if (disc < 0) {
    if (disc < -2 * kTouch * r2) return false;
    disc = 0;  // grazing
  }
  float t = -b - std::sqrt(disc);
  if (t < 0) t = 0;
  return Accept(t, max_distance, (ray.GetPoint(t) - center) / radius, hit);
}

bool RayCapsule(const Ray& ray, Vector3 a, Vector3 b, float radius, float max_distance,
                ShapeHit* hit) {
  if (ray.direction.SqrLength() == 0 || !(radius > 0)) return false;
  Vector3 ba = b - a;
  float baba = ba.SqrLength();
  if (baba == 0) return RaySphere(ray, a, radius, max_distance, hit);

  // Inside: the origin is within radius of the segment.
  Vector3 oa = ray.origin - a;
  float s = std::clamp(Vector3::Dot(oa, ba) / baba, 0.0f, 1.0f);
  if ((oa - ba * s).SqrLength() <= radius * radius)
    return Accept(0, max_distance, -ray.direction, hit);

  // The capsule is a finite cylinder plus a sphere at each end; the first entry into the
  // union is the first entry into any of them (the cylinder's end disks lie in the spheres).
  bool found = false;
  ShapeHit best;
  best.distance = std::numeric_limits<float>::infinity();
  float bard = Vector3::Dot(ba, ray.direction);
  float baoa = Vector3::Dot(ba, oa);
  float qa = baba - bard * bard;
  if (qa > kTouch * baba) {
    float qb = baba * Vector3::Dot(ray.direction, oa) - baoa * bard;
    float qc = baba * oa.SqrLength() - baoa * baoa - radius * radius * baba;
    float h = qb * qb - qa * qc;
    if (h >= 0) {
      float t = (-qb - std::sqrt(h)) / qa;
      float y = baoa + t * bard;  // axial coordinate times |ba|
      if (t >= 0 && y >= 0 && y <= baba) {
        Vector3 p = ray.GetPoint(t);
        best.distance = t;
        best.normal = (p - (a + ba * (y / baba))).Normalized();
        found = true;
      }
    }
  }
  for (Vector3 end : {a, b}) {
    ShapeHit cap;
    if (RaySphere(ray, end, radius, std::numeric_limits<float>::infinity(), &cap) &&
        cap.distance < best.distance) {
      best = cap;
      found = true;
    }
  }
  return found && Accept(best.distance, max_distance, best.normal, hit);
}

}  // namespace engine
