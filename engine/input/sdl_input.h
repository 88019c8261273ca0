// The desktop's input: SDL mouse and touch events as the one primary pointer, and keys.
#pragma once

#include <SDL2/SDL_events.h>

#include "engine/input/queued_input.h"

namespace engine {

class SdlInput : public QueuedInput {
 public:
  // A click shorter than a frame (a touchpad's tap) keeps the pointer down for that frame and
  // lets it go in the next, as a finger's tap would: the game sees it held once.
  void Sample(const InputFrame& previous, InputFrame& next) override;
  // Size of the window's drawable area in pixels; the game's screen fills all of it until
  // SetViewport says otherwise.
  void SetWindowSize(int width, int height) {
    width_ = width;
    height_ = height;
    SetViewport(0, 0, width, height, width, height);
  }
  // The game's screen of screen_width x screen_height pixels is shown in the window's
  // rectangle (x, y, width, height), window pixels from the top-left (a letterboxed window):
  // pointer positions are turned into the game's pixels, origin bottom-left.
  void SetViewport(int x, int y, int width, int height, int screen_width, int screen_height);
  // Drawable pixels per window point, the unit of mouse events: 1 but where the drawable is
  // denser than the window (a web page on a high-density screen).
  void SetPointScale(float scale) { point_scale_ = scale > 0 ? scale : 1; }
  // Takes one event; true when it was an input event. Mouse events that SDL makes up from
  // touches are used as they are, so the first finger and the mouse are the same pointer.
  bool HandleEvent(const SDL_Event& e);
  // The key code of an SDL key, or None.
  static KeyCode Translate(SDL_Keycode key);

 private:
  Vector2 ToPixels(int x, int y) const;
  Vector2 FingerToPixels(float x, float y) const;
  int width_ = 1;  // the window
  int height_ = 1;
  int view_x_ = 0, view_y_ = 0, view_w_ = 1, view_h_ = 1;  // the game's screen in it
  float scale_x_ = 1, scale_y_ = 1;                        // game pixels per window pixel
  float point_scale_ = 1;
  void PointerDownEvent(Vector2 p);
  void PointerUpEvent(Vector2 p);
  bool pressed_since_sample_ = false;
  bool release_due_ = false;  // a release held back to the next frame
  Vector2 release_at_;
  // A finger that is down and SDL did not turn into mouse events.
  bool finger_down_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace engine
