// The draw list of one frame: every usable camera in depth order, and for each the
// renderers it sees, in drawing order. Built by every backend (GL and null) the same way.
//
// A renderer is drawn when it is alive, enabled, on an active object, has a mesh with
// vertices, and its object's layer is in the camera's culling mask. Within a camera the
// order is: ascending sortingOrder, then back to front (larger distance of the bounds'
// centre along the camera's view axis first), then registration order.
// Cameras: ascending depth, then registration order.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class Camera;
class Mesh;
class Renderer;
class World;

struct RenderItem {
  Renderer* renderer;
  const Mesh* mesh;
  float distance;        // of the bounds' centre along the view axis
  std::uint64_t serial;  // registration order of the renderer
};

struct CameraPass {
  Camera* camera;
  Rect pixelRect;
  std::size_t first = 0;  // range of this camera's items
  std::size_t count = 0;
};

class RenderList {
 public:
  // Rebuilds the list for the world; the storage is reused from frame to frame.
  void Build(const World& world);

  std::span<const CameraPass> passes() const { return passes_; }
  std::span<const RenderItem> items(const CameraPass& pass) const {
    return std::span<const RenderItem>(items_).subspan(pass.first, pass.count);
  }

 private:
  struct Candidate {
    Renderer* renderer;
    const Mesh* mesh;
    std::uint64_t serial;
    int layer;
    // The world centre of the renderer's bounds, made for the first camera that sees it.
    bool centred = false;
    Vector3 centre;
  };
  std::vector<CameraPass> passes_;
  std::vector<RenderItem> items_;
  std::vector<Candidate> renderers_;
  std::vector<std::pair<Camera*, std::uint64_t>> cameras_;
};

}  // namespace engine
