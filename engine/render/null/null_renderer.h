// The headless backend: builds the same draw list as the OpenGL one and counts what would
// be drawn, without drawing. Debug lines and overlay labels are consumed the same way.
#pragma once

#include "engine/render/render_backend.h"
#include "engine/render/render_list.h"

namespace engine {

struct RenderStats {
  int cameras = 0;
  int renderers = 0;  // renderer draws summed over cameras
  int drawCalls = 0;  // sub-meshes with triangles and a material
  int triangles = 0;
  int debugLines = 0;
  int labels = 0;  // overlay labels of the previous frame's OnGUI
};

class NullRenderer : public RenderBackend {
 public:
  void Render(World& world) override;

  // Counts of the last rendered frame.
  const RenderStats& lastFrame() const { return stats_; }
  std::int64_t framesRendered() const { return frames_; }
  // The list of the last rendered frame.
  const RenderList& list() const { return list_; }

 private:
  RenderList list_;
  RenderStats stats_;
  std::int64_t frames_ = 0;
};

}  // namespace engine
