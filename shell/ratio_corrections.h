// Fits cameras to a fixed design aspect ratio with bars (letterbox or pillarbox) and rescales
// a UI anchor to match.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/render/camera.h"

class Aspects : public engine::Component {
 public:
  float fixWidth = 320;
  float fixHeight = 480;
  bool portrait = false;
  // The cameras fitted at creation; created with one (empty) slot.
  std::vector<engine::Ref<engine::Camera>> fixedCamera{engine::Ref<engine::Camera>()};
  // The UI anchor object whose scale is adapted; may be absent.
  engine::Ref<engine::GameObject> anchor;
  engine::Vector3 default_scale{1, 1, 1};  // the anchor's local scale at creation
  float scale = 1;                         // the last computed ratio

  // Stores default_scale and fits every camera of fixedCamera.
  void Awake() override;
  // The viewport (normalised 0..1) that shows a w:h picture whole on this screen; multiplies
  // the anchor's x and y scale by target / screen. res_scale has no effect.
  engine::Rect CalcAspect(float w, float h, float res_scale = 1.0f);
  // Scales the anchor's world position by the smaller of the screen-to-scale ratios.
  void FitScreenSize();
};
