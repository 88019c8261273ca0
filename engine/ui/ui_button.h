// A button: a hit area and a click handler. A press on it through a UI camera takes the
// pointer (the field does not see it); releasing over the same button clicks it.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class UISprite;

class UIButton : public Component {
 public:
  // Hit area in the object's local units (virtual pixels), centred on hitCenter. A zero
  // size takes the quad of the sprite widget on the object, or else on its first child
  // that has one.
  Vector2 hitCenter;
  Vector2 hitSize;
  // A disabled button neither takes presses nor clicks.
  bool isEnabled = true;
  // Called on a click; may be empty (the button then only takes the touch).
  std::function<void()> onClick;

  // True when the world point falls inside the hit area.
  bool Contains(Vector3 world_point) const;
  // The world-space centre of the hit area.
  Vector3 hitWorldCenter() const;
  // Which of two overlapping buttons is on top: the sorting order of the renderer that
  // draws it (on the object or its first child with one).
  int drawOrder() const;
  // Clicks at the next input dispatch (step 2 of the next frame), as a tap on it would, if
  // it is then still active and enabled.
  void SimulateClick();
  // Runs the handler now if the button is usable; true when it was.
  bool Click();
  bool usable() const { return IsAlive() && isActiveAndEnabled() && isEnabled; }

 private:
  const UISprite* HitSprite() const;
};

}  // namespace engine
