// Marks a camera as a UI camera and dispatches the pointer to the buttons it shows.
// Hosts call UICamera::ProcessInput(world) right after Input::Sample() (step 2 of a frame),
// so a press the UI takes is hidden from every Update of that frame.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"

namespace engine {

class Camera;
class UIButton;
class World;

class UICamera : public Component {
 public:
  // Layers whose buttons this camera's view can press.
  int eventReceiverMask = ~0;

  // The camera on the same object, or nullptr.
  Camera* camera() const;

  // Scales the UI roots, delivers simulated clicks, then handles this frame's press and
  // release of the primary pointer.
  static void ProcessInput(World& world);
  // The top button under a screen point (pixels, origin bottom-left), or nullptr.
  static UIButton* Raycast(const World& world, Vector2 screen);
  // The screen point of a button's hit-area centre through the first UI camera that shows
  // it; false when none does.
  static bool ScreenPointOf(const UIButton& button, Vector2* out);
  // The camera of the first usable UI camera, by depth from the top; nullptr when none.
  static Camera* FirstCamera(const World& world);
  // The world's button being held down, or nullptr.
  static UIButton* pressed(const World& world);
  // Forgets the world's press and queued clicks (as World::Clear does).
  static void Reset(World& world);

  // Used by UIButton::SimulateClick: the click waits in the button's world.
  static void QueueClick(UIButton* button);
};

}  // namespace engine
