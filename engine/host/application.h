// The application as the system sees it: links opened with the system's handler, quitting,
// and whether the game is playing.
#pragma once

#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/play_mode.h"

namespace engine {

class Application {
 public:
  // Opens a link with the system's handler. Only http(s) and market links are handed on; the
  // link is passed as one argument, never through a shell.
  static void OpenURL(const std::string& url);
  // Links opened so far (the headless game records instead of launching).
  static const std::vector<std::string>& openedUrls() { return state().urls; }
  static void SetLaunchLinks(bool launch) { state().launch = launch; }

  static void Quit() { state().quit_requested = true; }
  static bool quitRequested() { return state().quit_requested; }

  // True while the game runs (as opposed to tools that only inspect assets).
  static bool isPlaying() { return PlayMode::isPlaying(); }
  static void SetPlaying(bool on) { PlayMode::Set(on); }

  static void Reset() {
    state() = State{};
    PlayMode::Set(true);
  }

 private:
  struct State {
    std::vector<std::string> urls;
    bool launch = false;
    bool quit_requested = false;
  };
  static State& state() { return Context::Current().Slot<State>(); }
};

}  // namespace engine
