// Whether the game runs, as opposed to a tool that only inspects assets. The components that
// behave differently outside the game read it here; the host sets it.
#pragma once

#include "engine/core/context.h"

namespace engine {

class PlayMode {
 public:
  static bool isPlaying() { return Context::Current().playing; }
  static void Set(bool on) { Context::Current().playing = on; }
};

}  // namespace engine
