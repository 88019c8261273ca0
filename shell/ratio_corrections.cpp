/*
 * Computes a centred viewport that keeps a fixed aspect ratio on the current screen, gives it to
 * the cameras, and adapts the anchor's scale. Awake does this through CalcAspect; FitScreenSize is
 * a separate step that moves the anchor.
 */
#include "shell/ratio_corrections.h"

#include <algorithm>
#include <string>

#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

void Aspects::Awake() {
  // Taken before CalcAspect, which changes this same scale.
  if (engine::GameObject* a = anchor.get()) default_scale = a->transform().localScale;
  bool any_camera = std::any_of(fixedCamera.begin(), fixedCamera.end(),
                                [](const engine::Ref<engine::Camera>& c) { return bool(c); });
  if (!any_camera) return;
  float w = portrait ? fixHeight : fixWidth;
  float h = portrait ? fixWidth : fixHeight;
  engine::Rect rect = CalcAspect(w, h);
  for (const engine::Ref<engine::Camera>& c : fixedCamera)
    if (engine::Camera* cam = c.get()) cam->rect = rect;
}

engine::Rect Aspects::CalcAspect(float w, float h, float /*res_scale*/) {
  float screen = static_cast<float>(engine::Device::screenWidth()) /
                 static_cast<float>(engine::Device::screenHeight());
  float target = w / h;
  scale = screen / target;
  if (engine::GameObject* a = anchor.get()) {
    engine::Vector3& s = a->transform().localScale;
    s.x *= target / screen;
    s.y *= target / screen;
  }
  // A 320x480 design has target 0.667. On a 1080x1920 screen (0.5625) scale is 0.844, leaving bars
  // of 0.078 above and below. On 1920x1080 scale is 2.667, inverted to 0.375, with side bars of
  // 0.3125.
  if (scale < 1) return engine::Rect(0, (1 - scale) / 2, 1, scale);
  scale = 1 / scale;
  return engine::Rect((1 - scale) / 2, 0, scale, 1);
}

void Aspects::FitScreenSize() {
  engine::GameObject* a = anchor.get();
  if (!a) return;
  const engine::Vector3& own = transform().localScale;
  float vx = static_cast<float>(engine::Device::screenWidth()) / own.x;
  float vy = static_cast<float>(engine::Device::screenHeight()) / own.y;
  float v = std::min(vx, vy);
  engine::Vector3 p = a->transform().position();
  engine::Log::Plain(std::to_string(p.x));
  engine::Log::Plain(std::to_string(v));
  a->transform().SetPosition({p.x * v, p.y * v, p.z});
  engine::Log::Plain(std::to_string(a->transform().position().x));
}
