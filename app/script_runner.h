// The scripted headless game: runs the commands of a script file on the headless game, one
// per line ('#' starts a comment), printing a JSON line of state for each "dump".
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/flags.h"
#include "engine/core/log.h"

class GameSession;

class ScriptRunner {
 public:
  // One parsed line of a script.
  struct Command {
    int line = 0;
    std::string name;  // "frames", "tap", ...
    std::vector<std::string> args;
    // Numbers of the line, checked when it was parsed.
    double a = 0, b = 0;
    std::int64_t n = 0;
  };

  // Parses the script text; false with error "line N: ..." on an unknown command or a bad
  // argument.
  static bool Parse(const std::string& text, std::vector<Command>& out, std::string& error);

  // out receives the dump lines; err the messages.
  ScriptRunner(const AppFlags& flags, std::ostream& out, std::ostream& err);
  ~ScriptRunner();
  // Runs the file: 0 at its end, 2 on a bad line (named in the message), 1 when the game
  // cannot start (again) or a screenshot cannot be written. With --screenshot the last frame
  // is written at the end of the script.
  int RunFile(const std::string& path);
  int Run(const std::vector<Command>& commands);

 private:
  bool StartApp();
  bool Restart();
  // False with a message when the command cannot be carried out.
  bool Execute(const Command& c, std::string& error);
  bool TapFood(int slot, std::string& error);
  bool Click(const std::string& name, std::string& error);
  bool Store(const Command& c, std::string& error);
  void Tap(float x, float y, int frames_down);
  std::vector<std::string> TakeLog();

  AppFlags flags_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<GameSession> game_;
  engine::LogCapture log_;
};
