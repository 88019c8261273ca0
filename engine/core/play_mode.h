// Whether the game runs, as opposed to a tool that only inspects assets. The components that
// behave differently outside the game read it here; the host sets it.
#pragma once

namespace engine {

class PlayMode {
 public:
  static bool isPlaying() { return playing(); }
  static void Set(bool on) { playing() = on; }

 private:
  static bool& playing() {
    static bool on = true;
    return on;
  }
};

}  // namespace engine
