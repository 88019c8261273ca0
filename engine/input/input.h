// The input of the current frame: the primary pointer (mouse or first touch) and keys.
// Sampled once per frame at step 2; the queries read that frame's state all frame long.
#pragma once

#include "engine/core/context.h"
#include "engine/input/input_state.h"
#include "engine/input/key_code.h"
#include "engine/math/vector.h"

namespace engine {

class Input {
 public:
  // Button 0 is the primary pointer; other buttons always read false. These read false once
  // the UI has taken this frame's pointer (a press on a button does not reach the field).
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Pointer position in pixels, origin bottom-left, z 0. Valid even when the UI took it.
  static Vector3 mousePosition();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);

  // The UI marks the pointer as its own while a press on a widget lasts (down to up).
  static void TakePointer() { state().taken = true; }
  static bool pointerTaken() { return state().taken; }
  // The pointer as the backend reported it, whoever took it (the UI reads this).
  static const ButtonState& rawPointer() { return state().current.pointer; }
  static const InputFrame& frame() { return state().current; }

  // Host side. The backend is not owned; null means no input at all.
  static void SetBackend(InputBackend* backend) { state().backend = backend; }
  static InputBackend* backend() { return state().backend; }
  // Starts a frame: asks the backend for the new state. The taken mark carries over while the
  // pointer that the UI took stays held, and clears on the frame after it is released.
  static void Sample();
  // Forgets every state (a new process); keeps no backend.
  static void Reset();

 private:
  static bool ValidKey(KeyCode key) {
    int k = static_cast<int>(key);
    return k > 0 && k < kKeyCodeCount;
  }
  struct State {
    InputBackend* backend = nullptr;
    InputFrame current{};
    bool taken = false;
  };
  static State& state() { return Context::Current().Slot<State>(); }
};

}  // namespace engine
