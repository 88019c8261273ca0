/*
 * Collects input events between frames and replays them in arrival order on top of the last
 * frame's held states. The Push methods only append; Sample turns the queue into held flags and
 * down or up edges, then empties it, so an event counts in one frame only.
 */
#include "engine/input/queued_input.h"

namespace engine {
namespace {

void Press(ButtonState& b) {
  // An edge needs a change of state: a second down while already held adds none.
  if (!b.held) b.down = true;
  b.held = true;
}

void Release(ButtonState& b) {
  if (b.held) b.up = true;
  b.held = false;
}

}  // namespace

void QueuedInput::PushPointerDown(Vector2 position) {
  events_.push_back({Kind::PointerDown, position});
}

void QueuedInput::PushPointerUp(Vector2 position) {
  events_.push_back({Kind::PointerUp, position});
}

void QueuedInput::PushPointerMove(Vector2 position) {
  events_.push_back({Kind::PointerMove, position});
}

void QueuedInput::PushKey(KeyCode key, bool down) {
  int k = static_cast<int>(key);
  // Filtering here lets Sample index the key array without a check.
  if (k <= 0 || k >= kKeyCodeCount) return;
  events_.push_back({down ? Kind::KeyDown : Kind::KeyUp, {}, key});
}

void QueuedInput::Sample(const InputFrame& previous, InputFrame& next) {
  // Only held is copied, not the edges, so a key held for ten frames reports down in the first
  // alone.
  next.pointer.held = previous.pointer.held;
  next.pointerPosition = previous.pointerPosition;
  for (int k = 0; k < kKeyCodeCount; ++k) next.keys[k].held = previous.keys[k].held;
  for (const Event& e : events_) {
    switch (e.kind) {
      case Kind::PointerDown:
        next.pointerPosition = e.position;
        Press(next.pointer);
        break;
      case Kind::PointerUp:
        next.pointerPosition = e.position;
        Release(next.pointer);
        break;
      case Kind::PointerMove:
        next.pointerPosition = e.position;
        break;
      case Kind::KeyDown:
        Press(next.keys[static_cast<int>(e.key)]);
        break;
      case Kind::KeyUp:
        Release(next.keys[static_cast<int>(e.key)]);
        break;
    }
  }
  events_.clear();
}

}  // namespace engine
