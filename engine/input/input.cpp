/*
 * Holds one frame of input and answers queries from it, so between two calls of Sample the answers
 * change only through TakePointer, which at once makes the button queries false, or through Reset.
 * Key queries ignore the taken mark.
 */
#include "engine/input/input.h"

namespace engine {

bool Input::GetMouseButton(int button) {
  return button == 0 && !taken_ && current_.pointer.held;
}

bool Input::GetMouseButtonDown(int button) {
  return button == 0 && !taken_ && current_.pointer.down;
}

bool Input::GetMouseButtonUp(int button) {
  return button == 0 && !taken_ && current_.pointer.up;
}

Vector3 Input::mousePosition() {
  return {current_.pointerPosition.x, current_.pointerPosition.y, 0.0f};
}

bool Input::GetKey(KeyCode key) {
  // The check comes first because the key is used as an array index; None also reads false.
  return ValidKey(key) && current_.keys[static_cast<int>(key)].held;
}

bool Input::GetKeyDown(KeyCode key) {
  return ValidKey(key) && current_.keys[static_cast<int>(key)].down;
}

bool Input::GetKeyUp(KeyCode key) {
  return ValidKey(key) && current_.keys[static_cast<int>(key)].up;
}

void Input::Sample() {
  InputFrame previous = current_;
  // With no backend this fresh frame stands: buttons and keys read released, with no up edge, and
  // the pointer stays where it was.
  InputFrame next;
  next.pointerPosition = previous.pointerPosition;
  if (backend_) backend_->Sample(previous, next);
  // A taken press stays the UI's until the frame after its release; a new press starts free.
  bool keep = taken_ && !previous.pointer.up && !next.pointer.down;
  taken_ = keep;
  current_ = next;
}

void Input::Reset() {
  current_ = InputFrame{};
  taken_ = false;
  backend_ = nullptr;
}

}  // namespace engine
