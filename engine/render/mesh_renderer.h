// Draws the mesh of the MeshFilter on the same object.
#pragma once

#include <cstdint>

#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  const Mesh* drawMesh() const override;

 private:
  // The object's first mesh holder, looked up again when its components change.
  mutable const MeshFilter* filter_ = nullptr;
  mutable std::uint64_t filter_version_ = 0;
  mutable bool filter_known_ = false;
};

}  // namespace engine
