/*
 * Caches the object's MeshFilter until its components version moves, but reads the mesh anew each
 * call, so SetMesh takes effect at once.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"

namespace engine {

const Mesh* MeshRenderer::drawMesh() const {
  const GameObject& obj = gameObject();
  if (!filter_known_ || filter_version_ != obj.componentsVersion()) {
    filter_ = obj.GetComponent<MeshFilter>();
    filter_version_ = obj.componentsVersion();
    filter_known_ = true;
  }
  return filter_ ? filter_->mesh().get() : nullptr;
}

}  // namespace engine
