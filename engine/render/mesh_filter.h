// Holds the mesh a renderer on the same object draws.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter : public Component {
 public:
  // May be absent.
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
