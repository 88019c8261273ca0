// One frame of input as a backend reports it: the primary pointer and the keys.
#pragma once

#include <array>

#include "engine/input/key_code.h"
#include "engine/math/vector.h"

namespace engine {

// Held is the state at the end of the frame; down and up say whether the button or key went
// down or up at some moment during the frame (a press and release inside one frame sets both
// and leaves held false).
struct ButtonState {
  bool held = false;
  bool down = false;
  bool up = false;
};

struct InputFrame {
  ButtonState pointer;
  // Pixels, origin bottom-left of the window.
  Vector2 pointerPosition;
  std::array<ButtonState, kKeyCodeCount> keys{};
};

// Where a frame's input comes from: SDL events on the desktop, a script in headless runs.
class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Fills the input of the frame that is starting. `previous` is the last frame's input.
  virtual void Sample(const InputFrame& previous, InputFrame& next) = 0;
};

}  // namespace engine
