/*
 * Rebuilds the draw list for each frame and adds up, over all camera passes, the draws and
 * triangles its renderers would make.
 */
#include "engine/render/null/null_renderer.h"

#include "engine/core/time.h"
#include "engine/render/debug_draw.h"
#include "engine/render/gui.h"
#include "engine/render/renderer.h"

namespace engine {

void NullRenderer::Render(World& world) {
  list_.Build(world);
  RenderStats s;
  for (const CameraPass& pass : list_.passes()) {
    ++s.cameras;
    for (const RenderItem& item : list_.items(pass)) {
      ++s.renderers;
      const Renderer::DrawCount c = item.renderer->CountDraws(*item.mesh);
      s.drawCalls += c.drawCalls;
      s.triangles += c.triangles;
    }
  }
  s.debugLines = static_cast<int>(DebugDraw::lines().size());
  s.labels = static_cast<int>(GUI::labels().size());
  // The totals gather in a local and replace the old ones whole, so no count carries over.
  stats_ = s;
  ++frames_;
  DebugDraw::FrameRendered(Time::time());
  GUI::BeginFrame();
}

}  // namespace engine
