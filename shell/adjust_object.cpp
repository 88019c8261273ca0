/*
 * Brings the sprite's corners and the camera's viewport corners into world space and, on the first
 * Update, shifts the object by the overhang between them.
 */
#include "shell/adjust_object.h"

#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

void AdjustObject::Start() {
  if (engine::UISprite* s = gameObject().GetComponent<engine::UISprite>())
    rect = s->SelfRef<engine::UISprite>();
}

void AdjustObject::Update() {
  if (adjust) return;
  SetCorner(0);
  // Set even when SetCorner returned early, so rect and camera have to be in place by the first
  // Update.
  adjust = true;
}

void AdjustObject::SetCorner(float /*time*/) {
  engine::UISprite* r = rect.get();
  engine::Camera* cam = camera.get();
  if (!r || !cam) return;
  engine::Rect lr = r->localRect();
  const engine::Transform& rt = r->transform();
  corners = {
      rt.TransformPoint({lr.xMin(), lr.yMin(), 0}), rt.TransformPoint({lr.xMin(), lr.yMax(), 0}),
      rt.TransformPoint({lr.xMax(), lr.yMax(), 0}), rt.TransformPoint({lr.xMax(), lr.yMin(), 0})};
  engine::Rect vr = cam->rect;
  float sw = static_cast<float>(engine::Device::screenWidth());
  float sh = static_cast<float>(engine::Device::screenHeight());
  engine::Vector3 lo = cam->ScreenToWorldPoint({sw * vr.x, sh * vr.y, 0});
  engine::Vector3 hi =
      cam->ScreenToWorldPoint({sw * (vr.x + vr.width), sh * (vr.y + vr.height), 0});
  engine::Vector3 p = transform().position();
  // The near edge is tested first, and the far edge only when the near one is inside. Example: a
  // view starting at x = -4 and a quad starting at -5 give p.x += 1.
  if (lo.x > corners[0].x)
    p.x += lo.x - corners[0].x;
  else if (hi.x < corners[2].x)
    p.x -= corners[2].x - hi.x;
  if (lo.y > corners[0].y)
    p.y += lo.y - corners[0].y;
  else if (hi.y < corners[2].y)
    p.y -= corners[2].y - hi.y;
  // Local position from the world one, through the parent's space.
  transform().SetPosition(p);
}
