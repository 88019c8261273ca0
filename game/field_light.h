// The light of the field while the main creature transforms. Every renderer the main camera
// draws is tinted by it, but those under the objects kept lit (the transforming creature, the
// experience text and its plate): the background, the foods and the gauge darken together, and
// a change of light is a linear fade, never a step.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class FieldLight : public engine::Component {
 public:
  // Drawn at full light whatever the field's light, with everything under them.
  std::vector<engine::Ref<engine::GameObject>> lit;

  // Fades from the light now to `light` (0 to 1; 1 draws the field as it is) over `seconds`
  // of frame time, starting with the next frame; 0 seconds sets it at once.
  void FadeTo(float light, float seconds);
  // The light now.
  float light() const;

  void Update() override;

 private:
  void Apply(float light);
  bool IsLit(const engine::GameObject& obj) const;

  float from_ = 1, to_ = 1;
  float seconds_ = 0, elapsed_ = 0;
  bool tinted_ = false;  // renderers carry a tint other than white
};
