// An input backend fed with events between frames; each frame applies the events queued since
// the last one, in order. The scripted backend of headless runs and the SDL backend build on it.
#pragma once

#include <vector>

#include "engine/input/input_state.h"

namespace engine {

class QueuedInput : public InputBackend {
 public:
  // Pointer events, position in pixels with the origin bottom-left.
  void PushPointerDown(Vector2 position);
  void PushPointerUp(Vector2 position);
  void PushPointerMove(Vector2 position);
  void PushKey(KeyCode key, bool down);
  // Drops queued events (the held states stay).
  void ClearQueue() { events_.clear(); }
  bool hasQueuedEvents() const { return !events_.empty(); }

  void Sample(const InputFrame& previous, InputFrame& next) override;

 private:
  enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp };
  struct Event {
    Kind kind;
    Vector2 position;
    KeyCode key = KeyCode::None;
  };
  std::vector<Event> events_;
};

// Input from a script: the pointer and keys change when told and hold until told again.
class ScriptedInput : public QueuedInput {
 public:
  // From the next frame on the pointer is down at `position` (pixels, origin bottom-left).
  void PointerDown(Vector2 position) {
    last_ = position;
    PushPointerDown(position);
  }
  // From the next frame on the pointer is up, where it last went down.
  void PointerUp() { PushPointerUp(last_); }
  void KeyDown(KeyCode key) { PushKey(key, true); }
  void KeyUp(KeyCode key) { PushKey(key, false); }
  // The key goes down and up within the next frame: that frame sees both edges.
  void KeyTap(KeyCode key) {
    PushKey(key, true);
    PushKey(key, false);
  }

 private:
  Vector2 last_;
};

}  // namespace engine
