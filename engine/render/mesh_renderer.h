// Draws the mesh of the MeshFilter on the same object.
#pragma once

#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  const Mesh* drawMesh() const override;
};

}  // namespace engine
