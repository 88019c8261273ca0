/*
 * Looks the filter up on each call, so a mesh swapped there is picked up at the next query; null
 * without a filter or mesh.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"

namespace engine {

const Mesh* MeshRenderer::drawMesh() const {
  const MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
  return filter ? filter->mesh().get() : nullptr;
}

}  // namespace engine
