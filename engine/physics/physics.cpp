/*
 * Finds the nearest collider by walking the world's registry once, so the cost grows with the
 * number of colliders. Each accepted hit shortens the reach of later shape tests, and the caller's
 * result is filled in after the walk.
 */
#include "engine/physics/physics.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace engine {

GameObject* RaycastHit::gameObject() const {
  return collider ? &collider->gameObject() : nullptr;
}

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float max_distance, int layer_mask) {
  return Raycast(World::Current(), ray, hit, max_distance, layer_mask);
}

bool Physics::Raycast(const World& world, const Ray& ray, RaycastHit* hit, float max_distance,
                      int layer_mask) {
  Collider* best = nullptr;
  ShapeHit best_hit;
  float limit = max_distance;
  for (const auto& e : Collider::registry(world).entries()) {
    Collider* c = e.component;
    if (!ComponentRegistry<Collider>::Usable(c, world)) continue;
    int layer = c->gameObject().layer();
    if (layer == GameObject::kIgnoreRaycastLayer) continue;
    // The range test must come before the shift, because shifting by a negative count or by 32 or
    // more is undefined.
    if (layer < 0 || layer > 31 || ((static_cast<unsigned>(layer_mask) >> layer) & 1u) == 0)
      continue;
    ShapeHit h;
    // Strictly nearer only: at equal distance the earlier collider keeps the hit.
    if (c->RaycastShape(ray, limit, &h) && (!best || h.distance < best_hit.distance)) {
      best = c;
      best_hit = h;
      // After a hit at 5, a shape first met at 8 fails its own distance test.
      limit = h.distance;
    }
  }
  if (!best) return false;
  if (hit) {
    hit->collider = best;
    hit->distance = best_hit.distance;
    hit->normal = best_hit.normal;
    hit->point = ray.GetPoint(best_hit.distance);
  }
  return true;
}

}  // namespace engine
