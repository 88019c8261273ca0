/*
 * Ties each collider's place in its world's registry to its lifetime: Awake adds it and OnDestroy
 * removes it. Fitting passes a mesh's bounds to the derived shape.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"

namespace engine {
const ComponentRegistry<Collider>& Collider::registry(const World& world) {
  return world.Slot<ComponentRegistry<Collider>>();
}

void Collider::Awake() {
  world().Slot<ComponentRegistry<Collider>>().Add(this);
}
void Collider::OnDestroy() {
  world().Slot<ComponentRegistry<Collider>>().Remove(this);
}

bool Collider::FitToMesh() {
  const Mesh* mesh = nullptr;
  if (const MeshFilter* f = gameObject().GetComponent<MeshFilter>()) mesh = f->mesh().get();
  // The renderer is consulted when there is no filter or the filter's mesh is null.
  if (!mesh)
    if (const Renderer* r = gameObject().GetComponent<Renderer>()) mesh = r->drawMesh();
  if (!mesh) return false;
  FitTo(mesh->bounds());
  return true;
}

}  // namespace engine
