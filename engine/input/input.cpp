/*
 * Holds the current frame's input and answers queries from it. Sample replaces the whole frame at
 * once, so answers do not change between two calls; the taken mark hides the pointer's buttons but
 * not its position or the keys.
 */
#include "engine/input/input.h"

namespace engine {

bool Input::GetMouseButton(int button) {
  const State& s = state();
  return button == 0 && !s.taken && s.current.pointer.held;
}

bool Input::GetMouseButtonDown(int button) {
  const State& s = state();
  return button == 0 && !s.taken && s.current.pointer.down;
}

bool Input::GetMouseButtonUp(int button) {
  const State& s = state();
  return button == 0 && !s.taken && s.current.pointer.up;
}

Vector3 Input::mousePosition() {
  const InputFrame& f = state().current;
  return {f.pointerPosition.x, f.pointerPosition.y, 0.0f};
}

bool Input::GetKey(KeyCode key) {
  // ValidKey runs first to keep the index inside the array; None and Count read as false.
  return ValidKey(key) && state().current.keys[static_cast<int>(key)].held;
}

bool Input::GetKeyDown(KeyCode key) {
  return ValidKey(key) && state().current.keys[static_cast<int>(key)].down;
}

bool Input::GetKeyUp(KeyCode key) {
  return ValidKey(key) && state().current.keys[static_cast<int>(key)].up;
}

void Input::Sample() {
  State& s = state();
  InputFrame previous = s.current;
  InputFrame next;
  // Carried over so that a frame without pointer events, or without a backend, does not jump to
  // the origin.
  next.pointerPosition = previous.pointerPosition;
  if (s.backend) s.backend->Sample(previous, next);
  // A taken press stays the UI's until the frame after its release; a new press starts free.
  bool keep = s.taken && !previous.pointer.up && !next.pointer.down;
  s.taken = keep;
  s.current = next;
}

void Input::Reset() {
  state() = State{};
}

}  // namespace engine
