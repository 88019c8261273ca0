/*
 * Drives one timed picture by a single age: Show sets it to 0, Update advances it, and Hide sets
 * it to -1, which makes Update idle.
 */
#include "shell/notice.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/data.h"

namespace {

constexpr float kPopSeconds = 0.18f;
constexpr float kFadeSeconds = 0.5f;
constexpr float kStartScale = 0.8f;

}  // namespace

void Notice::Show(const std::string& base) {
  engine::UISprite* s = face.get();
  if (!s) return;
  s->spriteName = base + Data::prefix;
  age_ = 0;
  s->gameObject().SetActive(true);
  Place();
}

void Notice::Hide() {
  age_ = -1;
  if (engine::UISprite* s = face.get()) s->gameObject().SetActive(false);
}

void Notice::Update() {
  if (age_ < 0) return;
  age_ += engine::Time::deltaTime();
  if (age_ >= SECONDS) {
    Hide();
    return;
  }
  Place();
}

void Notice::Place() const {
  engine::UISprite* s = face.get();
  if (!s) return;
  const float grow = std::min(age_ / kPopSeconds, 1.0f);
  // Grows fast, then eases out: at 0.09 s grow is 0.5, so k is 0.8 + 0.2 * 0.75 = 0.95.
  const float k = kStartScale + (1 - kStartScale) * (1 - (1 - grow) * (1 - grow));
  s->gameObject().transform().localScale = {k, k, 1};
  // Fully opaque until 1.7 s, then down to 0 at 2.2 s.
  s->SetAlpha(std::clamp((SECONDS - age_) / kFadeSeconds, 0.0f, 1.0f));
}
