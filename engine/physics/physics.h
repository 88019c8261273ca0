// Ray casts against the colliders of a world.
#pragma once

#include <limits>

#include "engine/core/game_object.h"
#include "engine/math/ray.h"
#include "engine/math/vector.h"

namespace engine {

class Collider;
class World;

struct RaycastHit {
  Collider* collider = nullptr;  // valid for the current frame
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  GameObject* gameObject() const;
};

class Physics {
 public:
  static constexpr int kAllLayers = ~0;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest collider the ray hits within max_distance (world units), among the alive,
  // enabled colliders on active objects of the current world whose layer is in layer_mask.
  // Objects on GameObject::kIgnoreRaycastLayer are always skipped. A ray starting inside a
  // collider hits it at distance 0. Equal distances go to the earlier collider. hit may be
  // null; it is left alone on a miss.
  static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float max_distance = kInfinity,
                      int layer_mask = kAllLayers);
  static bool Raycast(const World& world, const Ray& ray, RaycastHit* hit,
                      float max_distance = kInfinity, int layer_mask = kAllLayers);
};

}  // namespace engine
