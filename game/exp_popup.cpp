/*
 * Animates a small pool of sprites. Show claims a slot and sets its age to 0, Update advances the
 * ages and hides expired figures, and Place works out position, scale and opacity from the age
 * alone. A negative age marks a free slot; age_, from_ and figures share one index.
 */
#include "game/exp_popup.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace {

constexpr float kPopSeconds = 0.12f;  // grows to its size
constexpr float kFadeFrom = 0.55f;    // of SECONDS: fading starts
constexpr float kStartScale = 0.6f;

float EaseOut(float u) {
  return 1 - (1 - u) * (1 - u);
}

}  // namespace

void ExpPopup::Show(int32_t amount, engine::Vector3 where) {
  // Takes the first hidden slot, or else the oldest: ages 0.2, 0.7 and 0.5 give slot 1.
  int slot = 0;
  for (int i = 0; i < COUNT; ++i) {
    if (age_[i] < 0) {
      slot = i;
      break;
    }
    if (age_[i] > age_[slot]) slot = i;
  }
  engine::UISprite* s = figures[static_cast<std::size_t>(slot)].get();
  if (!s) return;
  s->spriteName = "gain_" + std::to_string(amount);
  if (!s->hasSprite()) {
    // A missing atlas was reported when it was looked for; a missing picture on it, once.
    if (s->atlas && warned_ != s->spriteName)
      engine::Log::Warning("exp popup: no picture " + s->spriteName + " on " + s->atlas->name());
    warned_ = s->spriteName;
    return;
  }
  age_[static_cast<std::size_t>(slot)] = 0;
  from_[static_cast<std::size_t>(slot)] = where;
  s->gameObject().SetActive(true);
  // Placed at once, so the figure does not appear where its last run ended.
  Place(slot);
}

void ExpPopup::Update() {
  for (int i = 0; i < COUNT; ++i) {
    float& age = age_[static_cast<std::size_t>(i)];
    if (age < 0) continue;
    age += engine::Time::deltaTime();
    if (age >= SECONDS) {
      age = -1;
      if (engine::UISprite* s = figures[static_cast<std::size_t>(i)].get())
        s->gameObject().SetActive(false);
      continue;
    }
    Place(i);
  }
}

void ExpPopup::Place(int i) const {
  engine::UISprite* s = figures[static_cast<std::size_t>(i)].get();
  if (!s) return;
  const float age = age_[static_cast<std::size_t>(i)];
  const float u = std::clamp(age / SECONDS, 0.0f, 1.0f);
  // Works on a copy of the start point, so the rise does not add up over frames.
  engine::Vector3 p = from_[static_cast<std::size_t>(i)];
  p.y += ABOVE + RISE * EaseOut(u);
  engine::Transform& t = s->gameObject().transform();
  t.SetPosition(p);
  const float grow = std::min(age / kPopSeconds, 1.0f);
  const float k = kStartScale + (1 - kStartScale) * EaseOut(grow);
  t.localScale = {k, k, 1};
  // Opaque until 0.55, then linear: u = 0.775 gives 0.5.
  s->SetAlpha(u < kFadeFrom ? 1.0f : 1.0f - (u - kFadeFrom) / (1 - kFadeFrom));
}
