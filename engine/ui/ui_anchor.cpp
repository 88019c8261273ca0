/*
 * On Start() and each Update(), turns a side of the camera's pixel rectangle plus both offsets
 * into a world point and moves the object there; without a camera it stays put.
 */
#include "engine/ui/ui_anchor.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_camera.h"

namespace engine {

void UIAnchor::Reposition() {
  Camera* cam = uiCamera.get();
  if (!cam) cam = UICamera::FirstCamera(world());
  if (!cam) return;
  // Viewport fractions from the bottom left, indexed by Side, so both must keep the same order.
  static constexpr float kSides[9][2] = {{0, 0},    {0, 0.5f}, {0, 1},    {0.5f, 1},   {1, 1},
                                         {1, 0.5f}, {1, 0},    {0.5f, 0}, {0.5f, 0.5f}};
  const float* s = kSides[static_cast<int>(side)];
  Rect px = cam->pixelRect();
  Vector3 screen{px.x + (s[0] + relativeOffset.x) * px.width + pixelOffset.x,
                 px.y + (s[1] + relativeOffset.y) * px.height + pixelOffset.y, 0};
  Vector3 world_pos = cam->ScreenToWorldPoint(screen);
  Vector3 p = transform().position();
  // Keep the depth the object has along the camera's axis.
  Vector3 fwd = cam->forward();
  world_pos += fwd * Vector3::Dot(p - world_pos, fwd);
  if (!(world_pos == p)) transform().SetPosition(world_pos);
}

}  // namespace engine
