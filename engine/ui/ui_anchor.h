// Keeps an object at a side or corner of a camera's view (the UI camera unless set), with an
// offset in viewport units and one in screen pixels. The object's depth (z) stays.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"

namespace engine {

class Camera;

class UIAnchor : public Component {
 public:
  enum class Side { BottomLeft, Left, TopLeft, Top, TopRight, Right, BottomRight, Bottom, Center };

  Side side = Side::Center;
  // The camera whose view it sticks to; absent: the first UI camera's.
  Ref<Camera> uiCamera;
  // Added in viewport units (1 = the whole view) and in screen pixels.
  Vector2 relativeOffset;
  Vector2 pixelOffset;

  // Moves the object now.
  void Reposition();
  void Start() override { Reposition(); }
  void Update() override { Reposition(); }
};

}  // namespace engine
