// The experience gauge: a frame of a gauge animation (frame max - 1 is full) run forward or
// back to a stopping frame, and a text with the experience and the level's requirement.
#pragma once

#include <cstdint>
#include <string>

#include "anim/model/kf_asset_database.h"
#include "anim/player/kf_sprite.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text_mesh.h"

class Gauge : public engine::Component {
 public:
  // Not used.
  engine::Ref<KfAssetDatabase> _ssDataBase;
  // The sprite playing the gauge animation; taken from this object or a child when unset.
  engine::Ref<KfSprite> _sprite;
  // Not used.
  int32_t min = 0;
  // Frames of the gauge animation.
  int32_t max = 300;
  // The text beside the gauge; may be absent.
  engine::Ref<engine::TextMesh> exp_text;

  void Awake() override;

  // Runs the gauge to frame val (forward, or back when reverse); immediate jumps there.
  void SetGauge(int32_t val, bool immediate, bool reverse);
  // "exp/exp_max", or "-/-" at the last form.
  void SetExpText(int32_t exp, int32_t exp_max);
  // End of a reverse run: forward again from the frame reached.
  void ReverseFinished(KfSprite& sprite);
  // Does nothing.
  void SetGaugeMax() {}

  // Frame of the gauge for exp of exp_max: exp * (max / exp_max) in 32-bit floats, toward 0.
  int32_t FrameFor(int32_t exp, int32_t exp_max) const;
};
