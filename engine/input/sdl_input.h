// The desktop's input: SDL mouse and touch events as the one primary pointer, and keys.
#pragma once

#include <SDL2/SDL_events.h>

#include "engine/input/queued_input.h"

namespace engine {

class SdlInput : public QueuedInput {
 public:
  // Height of the window's drawable area in pixels, for the bottom-left origin.
  void SetWindowSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  // Takes one event; true when it was an input event. Mouse events that SDL makes up from
  // touches are used as they are, so the first finger and the mouse are the same pointer.
  bool HandleEvent(const SDL_Event& e);
  // The key code of an SDL key, or None.
  static KeyCode Translate(SDL_Keycode key);

 private:
  Vector2 ToPixels(int x, int y) const;
  Vector2 FingerToPixels(float x, float y) const;
  int width_ = 1;
  int height_ = 1;
  // A finger that is down and SDL did not turn into mouse events.
  bool finger_down_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace engine
