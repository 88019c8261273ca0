/*
 * Answers for UICamera whether a point hits a button, where its centre lies and which button is on
 * top. An explicit hitSize is measured in the button's own local space; without one, the quad of
 * the sprite widget is used, in that widget's space. Queued and direct clicks both end in Click(),
 * which checks usable() at that moment.
 */
#include "engine/ui/ui_button.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_sprite.h"

namespace engine {

const UISprite* UIButton::HitSprite() const {
  if (auto* s = gameObject().GetComponent<UISprite>()) return s;
  return gameObject().GetComponentInChildren<UISprite>();
}

bool UIButton::Contains(Vector3 world_point) const {
  if (hitSize.x > 0 && hitSize.y > 0) {
    Vector3 p = transform().InverseTransformPoint(world_point);
    // A hitCenter of (10, 0) with a hitSize of (40, 20) spans x -10 to 30 and y -10 to 10, edges
    // included; z is ignored.
    Rect r(hitCenter.x - hitSize.x / 2, hitCenter.y - hitSize.y / 2, hitSize.x, hitSize.y);
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
  }
  const UISprite* s = HitSprite();
  if (!s) return false;
  // The widget may sit on a child with its own offset and scale, so the button's transform would
  // give the wrong place.
  Vector3 p = s->transform().InverseTransformPoint(world_point);
  Rect r = s->localRect();
  return r.width > 0 && p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

Vector3 UIButton::hitWorldCenter() const {
  if (hitSize.x > 0 && hitSize.y > 0)
    return transform().TransformPoint({hitCenter.x, hitCenter.y, 0});
  if (const UISprite* s = HitSprite()) {
    Rect r = s->localRect();
    return s->transform().TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0});
  }
  return transform().position();
}

int UIButton::drawOrder() const {
  if (auto* r = gameObject().GetComponent<Renderer>()) return r->sortingOrder;
  if (auto* r = gameObject().GetComponentInChildren<Renderer>()) return r->sortingOrder;
  return 0;
}

void UIButton::SimulateClick() {
  UICamera::QueueClick(this);
}

bool UIButton::Click() {
  if (!usable()) return false;
  if (onClick) onClick();
  return true;
}

}  // namespace engine
