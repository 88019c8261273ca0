// A collider: a shape on an object that ray casts hit. Its shape follows the object's
// transform (position, rotation and scale up the tree).
#pragma once

#include "engine/core/component.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/math/ray.h"
#include "engine/math/rect.h"
#include "engine/physics/ray_shapes.h"

namespace engine {

class Mesh;

class Collider : public Component {
 public:
  // Registers the collider for ray casts. Derived classes that override these call them.
  void Awake() override;
  void OnDestroy() override;

  // The ray against this collider's world shape, ignoring layers and activity.
  virtual bool RaycastShape(const Ray& ray, float max_distance, ShapeHit* hit) const = 0;
  // World-space box around the shape.
  virtual Bounds bounds() const = 0;
  // Fits the shape around a box in the object's local space.
  virtual void FitTo(const Bounds& local) = 0;

  // Fits the shape around the mesh drawn on this object (its MeshFilter's mesh, else its
  // renderer's). False and unchanged when the object has no mesh.
  bool FitToMesh();

  // The world's colliders in registration order.
  static const ComponentRegistry<Collider>& registry(const World& world);
};

// Adds a collider of type T to obj, fitted to the mesh drawn on obj (left at its defaults
// when obj has no mesh).
template <class T>
T* AddFittedCollider(GameObject& obj) {
  T* c = obj.AddComponent<T>();
  c->FitToMesh();
  return c;
}

}  // namespace engine
