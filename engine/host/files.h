// Files of the persistent data folder and system actions: links, quitting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/play_mode.h"

namespace engine {

class Files {
 public:
  static bool Exists(const std::string& path);
  // Size in bytes, or -1 when the file does not exist.
  static std::int64_t Length(const std::string& path);
  // True when the file is gone afterwards.
  static bool Delete(const std::string& path);
  // Creates the folder and its parents; true when it exists afterwards.
  static bool MakeDirectories(const std::string& path);
};

class Application {
 public:
  // Opens a link with the system's handler. Only http(s) and market links are handed on; the
  // link is passed as one argument, never through a shell.
  static void OpenURL(const std::string& url);
  // Links opened so far (the headless host records instead of launching).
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
  static State& state() {
    static State s;
    return s;
  }
};

}  // namespace engine
