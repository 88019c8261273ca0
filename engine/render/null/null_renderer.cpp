/*
 * Walks the frame's draw list and tallies what would be drawn, then ends the frame for debug lines
 * and labels.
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
      const auto& materials = item.renderer->sharedMaterials();
      for (int i = 0; i < item.mesh->subMeshCount(); ++i) {
        const auto& tris = item.mesh->GetTriangles(i);
        // Material i belongs to sub-mesh i: with 3 sub-meshes and 2 materials, the third counts
        // neither a draw call nor triangles.
        if (tris.empty() || static_cast<std::size_t>(i) >= materials.size() || !materials[i])
          continue;
        ++s.drawCalls;
        s.triangles += static_cast<int>(tris.size() / 3);
      }
    }
  }
  // Both counts are read before the calls below, since BeginFrame sets the label count to zero.
  s.debugLines = static_cast<int>(DebugDraw::lines().size());
  s.labels = static_cast<int>(GUI::labels().size());
  stats_ = s;
  ++frames_;
  DebugDraw::FrameRendered(Time::time());
  GUI::BeginFrame();
}

}  // namespace engine
