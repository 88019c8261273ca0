#include "engine/render/null/null_renderer.h"

#include <algorithm>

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
      // Sub-meshes past the material list draw nothing.
      const auto& materials = item.renderer->sharedMaterials();
      const int drawable = std::min(item.mesh->subMeshCount(), static_cast<int>(materials.size()));
      for (int i = 0; i < drawable; ++i) {
        if (!materials[static_cast<std::size_t>(i)]) continue;
        const auto& tris = item.mesh->GetTriangles(i);
        if (tris.empty()) continue;
        ++s.drawCalls;
        s.triangles += static_cast<int>(tris.size() / 3);
      }
    }
  }
  s.debugLines = static_cast<int>(DebugDraw::lines().size());
  s.labels = static_cast<int>(GUI::labels().size());
  stats_ = s;
  ++frames_;
  DebugDraw::FrameRendered(Time::time());
  GUI::BeginFrame();
}

}  // namespace engine
