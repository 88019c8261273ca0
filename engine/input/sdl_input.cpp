/*
 * Turns SDL events into queued pointer and key events in the game's pixels. HandleEvent converts
 * positions with the viewport and scales set beforehand, then queues the result; Sample later
 * applies the queue to a frame. Mouse and finger share one press and release path, which may hold
 * a release back until the next frame.
 */
#include "engine/input/sdl_input.h"

#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_touch.h>

namespace engine {

void SdlInput::SetViewport(int x, int y, int width, int height, int screen_width,
                           int screen_height) {
  view_x_ = x;
  view_y_ = y;
  // At least 1, because the scales below divide by these.
  view_w_ = width > 0 ? width : 1;
  view_h_ = height > 0 ? height : 1;
  scale_x_ = static_cast<float>(screen_width > 0 ? screen_width : view_w_) / view_w_;
  scale_y_ = static_cast<float>(screen_height > 0 ? screen_height : view_h_) / view_h_;
}

Vector2 SdlInput::ToPixels(int x, int y) const {
  // Mouse positions come in window points, while the viewport is in drawable pixels, so they are
  // scaled before its offset is taken off.
  if (point_scale_ != 1) {
    x = static_cast<int>(static_cast<float>(x) * point_scale_);
    y = static_cast<int>(static_cast<float>(y) * point_scale_);
  }
  // Flips y so the viewport's bottom row is 0: with view_y_ 0 and view_h_ 960, y = 959 gives 0 and
  // y = 0 gives 959 before scaling. Positions over the bars are not clamped and fall outside the
  // screen.
  return {static_cast<float>(x - view_x_) * scale_x_,
          static_cast<float>(view_y_ + view_h_ - 1 - y) * scale_y_};
}

Vector2 SdlInput::FingerToPixels(float x, float y) const {
  // SDL gives fingers as fractions of the window, so they are multiplied by its pixel size and
  // need no point scale.
  return {(x * static_cast<float>(width_) - view_x_) * scale_x_,
          (static_cast<float>(view_y_ + view_h_) - y * static_cast<float>(height_)) * scale_y_};
}

void SdlInput::Sample(const InputFrame& previous, InputFrame& next) {
  // The queue is applied before the held release is pushed; the other way round, the press and
  // release would fall in the same frame again.
  QueuedInput::Sample(previous, next);
  pressed_since_sample_ = false;
  if (release_due_) {
    release_due_ = false;
    PushPointerUp(release_at_);
  }
}

void SdlInput::PointerDownEvent(Vector2 p) {
  // A second click within the frame: the first one's release goes before it.
  if (release_due_) {
    release_due_ = false;
    PushPointerUp(release_at_);
  }
  PushPointerDown(p);
  pressed_since_sample_ = true;
}

void SdlInput::PointerUpEvent(Vector2 p) {
  // Only a press not yet sampled delays its release. If both come before frame n, frame n sees the
  // press and frame n + 1 the release.
  if (pressed_since_sample_ && !release_due_) {
    release_due_ = true;
    release_at_ = p;
    return;
  }
  PushPointerUp(p);
}

bool SdlInput::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) return true;
      PointerDownEvent(ToPixels(e.button.x, e.button.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) return true;
      PointerUpEvent(ToPixels(e.button.x, e.button.y));
      return true;
    case SDL_MOUSEMOTION:
      PushPointerMove(ToPixels(e.motion.x, e.motion.y));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // With SDL's touch-to-mouse events on, the mouse events above already carry the finger.
      if (SDL_GetHintBoolean(SDL_HINT_TOUCH_MOUSE_EVENTS, SDL_TRUE)) return true;
      Vector2 p = FingerToPixels(e.tfinger.x, e.tfinger.y);
      // One finger is followed by its id; others are ignored until it lifts.
      if (e.type == SDL_FINGERDOWN && !finger_down_) {
        finger_down_ = true;
        finger_ = e.tfinger.fingerId;
        PointerDownEvent(p);
      } else if (finger_down_ && e.tfinger.fingerId == finger_) {
        if (e.type == SDL_FINGERUP) {
          finger_down_ = false;
          PointerUpEvent(p);
        } else {
          PushPointerMove(p);
        }
      }
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Key repeats are dropped, so a held key queues one press.
      if (e.key.repeat) return true;
      KeyCode k = Translate(e.key.keysym.sym);
      if (k != KeyCode::None) PushKey(k, e.type == SDL_KEYDOWN);
      return true;
    }
    default:
      return false;
  }
}

KeyCode SdlInput::Translate(SDL_Keycode key) {
  // Relies on A to Z, and Alpha0 to Alpha9 below, being consecutive in KeyCode.
  if (key >= SDLK_a && key <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_MENU:
    case SDLK_APPLICATION:
      return KeyCode::Menu;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_PLUS:
      return KeyCode::Plus;
    case SDLK_MINUS:
      return KeyCode::Minus;
    case SDLK_EQUALS:
      return KeyCode::Equals;
    case SDLK_KP_PLUS:
      return KeyCode::KeypadPlus;
    case SDLK_KP_MINUS:
      return KeyCode::KeypadMinus;
    default:
      return KeyCode::None;
  }
}

}  // namespace engine
