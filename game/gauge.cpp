/*
 * Moves the gauge by giving its sprite a stopping frame and a direction, and leaves the run itself
 * to the sprite. Experience is first turned into a frame by FrameFor and then passed to SetGauge.
 * A reverse run also installs a finish callback that turns the sprite forward again.
 */
#include "game/gauge.h"

#include <string>

#include "game/data.h"

void Gauge::Awake() {
  if (!_sprite)
    _sprite = engine::Ref<KfSprite>(gameObject().GetComponentInChildren<KfSprite>(true));
}

int32_t Gauge::FrameFor(int32_t exp, int32_t exp_max) const {
  if (exp_max <= 0) return 0;
  // With max 300 and a need of 30, each point is worth 10 frames, so 15 points give frame 150.
  float per = static_cast<float>(max) / static_cast<float>(exp_max);
  return static_cast<int32_t>(static_cast<float>(exp) * per);
}

void Gauge::SetGauge(int32_t val, bool immediate, bool reverse) {
  KfSprite* s = _sprite.get();
  if (!s) return;
  if (immediate) {
    s->_animeFrame = static_cast<float>(val);
    s->AnimationFinished = nullptr;
    return;
  }
  s->PlayCount = 1;
  s->_endAnimeFrame = val;
  if (reverse) {
    s->SetPlayDirection(KfAnimePlayDirection::Reverse, true);
    // The callback tests this reference, since the gauge may be gone when the run ends.
    engine::Ref<Gauge> self = SelfRef<Gauge>();
    s->AnimationFinished = [self](KfSprite& sprite) {
      if (Gauge* g = self.get()) g->ReverseFinished(sprite);
    };
  } else {
    if (s->PlayDirection() != KfAnimePlayDirection::Forward)
      s->SetPlayDirection(KfAnimePlayDirection::Forward);
    s->AnimationFinished = nullptr;
  }
  if (!s->IsPlaying()) s->Play();
}

void Gauge::ReverseFinished(KfSprite& sprite) {
  sprite.SetPlayDirection(KfAnimePlayDirection::Forward, true);
  sprite.AnimationFinished = nullptr;
}

void Gauge::SetExpText(int32_t exp, int32_t exp_max) {
  engine::TextMesh* t = exp_text.get();
  if (!t) return;
  if (Data::level + 1 >= Data::LEVEL_MAX)
    t->text = "-/-";
  else
    t->text = std::to_string(exp) + "/" + std::to_string(exp_max);
}
