/*
 * Gathers the usable cameras and renderers once per frame, then filters and sorts the renderers
 * for each camera in turn. The items of all cameras lie end to end in one array, and a pass holds
 * only its range of it, so a renderer seen by two cameras is listed twice. Items keep raw
 * pointers, so a list must not be used after its components are destroyed.
 */
#include "engine/render/render_list.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

bool DrawsBefore(const RenderItem& a, const RenderItem& b) {
  int oa = a.renderer->sortingOrder, ob = b.renderer->sortingOrder;
  if (oa != ob) return oa < ob;
  if (a.distance != b.distance) return a.distance > b.distance;  // back to front
  // Serials settle equal distances, because std::sort does not keep the order of equal items.
  return a.serial < b.serial;
}

bool InMask(int mask, int layer) {
  // The range test must come first: shifting by a negative count or by 32 and more is undefined.
  return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
}

}  // namespace

void RenderList::Build(const World& world) {
  passes_.clear();
  items_.clear();
  renderers_.clear();
  cameras_.clear();

  for (const auto& e : Camera::registry(world).entries())
    if (ComponentRegistry<Camera>::Usable(e.component, world))
      cameras_.emplace_back(e.component, e.serial);
  std::sort(cameras_.begin(), cameras_.end(), [](const auto& a, const auto& b) {
    if (a.first->depth != b.first->depth) return a.first->depth < b.first->depth;
    return a.second < b.second;
  });

  for (const auto& e : Renderer::registry(world).entries()) {
    Renderer* r = e.component;
    if (!ComponentRegistry<Renderer>::Usable(r, world)) continue;
    const Mesh* mesh = r->drawMesh();
    if (!mesh || mesh->vertexCount() == 0) continue;
    renderers_.push_back({r, mesh, e.serial, r->gameObject().layer(), false, Vector3{}});
  }

  for (const auto& entry : cameras_) {
    Camera* camera = entry.first;
    CameraPass pass{camera, camera->pixelRect(), items_.size(), 0};
    Vector3 eye = camera->transform().position();
    Vector3 fwd = camera->forward();
    for (Candidate& c : renderers_) {
      if (!InMask(camera->cullingMask, c.layer)) continue;
      if (!c.centred) {
        // The centre of Renderer::bounds() for a mesh with vertices, without the extents.
        c.centre =
            c.renderer->transform().localToWorldMatrix().MultiplyPoint3x4(c.mesh->bounds().center);
        c.centred = true;
      }
      float d = Vector3::Dot(c.centre - eye, fwd);
      items_.push_back({c.renderer, c.mesh, d, c.serial});
    }
    // If earlier cameras left 5 items and there are now 8, first is 5 and count is 3, and only
    // those 3 are sorted below.
    pass.count = items_.size() - pass.first;
    auto first = items_.begin() + static_cast<std::ptrdiff_t>(pass.first);
    std::sort(first, items_.end(),
              [](const RenderItem& a, const RenderItem& b) { return DrawsBefore(a, b); });
    passes_.push_back(pass);
  }
}

}  // namespace engine
