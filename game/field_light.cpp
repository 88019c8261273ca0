/*
 * Runs a linear fade as frame time passes and writes its value as a grey tint to the renderers.
 * FadeTo sets the course, light() computes the present value, and Update passes it to Apply.
 */
#include "game/field_light.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

void FieldLight::FadeTo(float light, float seconds) {
  // Read before the other fields change, so a fade begun midway continues from the present light
  // without a jump.
  from_ = this->light();
  to_ = std::clamp(light, 0.0f, 1.0f);
  seconds_ = std::max(seconds, 0.0f);
  elapsed_ = 0;
  if (seconds_ == 0) Apply(to_);
}

float FieldLight::light() const {
  // Also covers a zero duration, keeping the division below from dividing by zero.
  if (elapsed_ >= seconds_) return to_;
  return from_ + (to_ - from_) * (elapsed_ / seconds_);
}

void FieldLight::Update() {
  elapsed_ = std::min(elapsed_ + engine::Time::deltaTime(), std::max(seconds_, 0.0f));
  // tinted_ allows one last pass at full light, which restores white.
  const float v = light();
  // While dimmed, every frame: renderers shown or made since the last one are tinted too.
  if (v < 1 || tinted_) Apply(v);
}

bool FieldLight::IsLit(const engine::GameObject& obj) const {
  for (const auto& ref : lit) {
    const engine::GameObject* keep = ref.get();
    if (!keep) continue;
    for (const engine::Transform* t = &obj.transform(); t; t = t->parent())
      if (&t->gameObject() == keep) return true;
  }
  return false;
}

void FieldLight::Apply(float v) {
  const engine::Camera* cam = engine::Camera::main(world());
  const int mask = cam ? cam->cullingMask : ~0;
  const engine::Color tint{v, v, v, 1};
  for (const auto& entry : engine::Renderer::registry(world()).entries()) {
    engine::Renderer* r = entry.component;
    const engine::GameObject& obj = r->gameObject();
    if ((mask & (1 << obj.layer())) == 0 || IsLit(obj)) continue;
    r->tint = tint;
  }
  tinted_ = v < 1;
}
