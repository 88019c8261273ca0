// Pulls a UI rectangle back inside a camera's view once, on its first frame: one edge per
// axis is corrected; when the rectangle is larger than the view the bottom or left edge wins.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_sprite.h"

class AdjustObject : public engine::Component {
 public:
  engine::Ref<engine::Camera> camera;
  // The rectangle of the object: the quad of its sprite widget (taken at start).
  engine::Ref<engine::UISprite> rect;
  // World corners: bottom-left, top-left, top-right, bottom-right.
  std::array<engine::Vector3, 4> corners{};
  bool adjust = false;  // the adjustment has been made

  void Start() override;
  void Update() override;
  // The adjustment; time has no effect.
  void SetCorner(float time);
};
