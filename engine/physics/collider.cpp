#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

ComponentRegistry<Collider>& MutableRegistry() {
  // Never destroyed: components torn down at process exit still unregister safely.
  static auto* r = new ComponentRegistry<Collider>();
  return *r;
}

}  // namespace

const ComponentRegistry<Collider>& Collider::registry() { return MutableRegistry(); }

Collider::~Collider() { MutableRegistry().Remove(this); }
void Collider::Awake() { MutableRegistry().Add(this); }
void Collider::OnDestroy() { MutableRegistry().Remove(this); }

bool Collider::FitToMesh() {
  const Mesh* mesh = nullptr;
  if (const MeshFilter* f = gameObject().GetComponent<MeshFilter>()) mesh = f->mesh().get();
  if (!mesh)
    if (const Renderer* r = gameObject().GetComponent<Renderer>()) mesh = r->drawMesh();
  if (!mesh) return false;
  FitTo(mesh->bounds());
  return true;
}

}  // namespace engine
