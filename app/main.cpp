// nimbet: the game. Desktop window by default; --headless for tests and scripted play.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/demo.h"
#include "app/flags.h"
#include "app/frame_times.h"
#include "app/game_session.h"
#include "app/save_reset.h"
#include "app/script_runner.h"
#include "app/summary.h"
#include "engine/core/quote.h"

// Picks one mode per run, the first that matches: bad flags, help, reset, demo, script, then a
// game session in a window or headless. Exit code 2 means the flags did not parse; in the session
// modes 1 means a failed start or screenshot.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  FlagsResult parsed = ParseFlags(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return 2;
  }
  const AppFlags& flags = parsed.flags;
  if (flags.help) {
    std::fputs(FlagsHelp().c_str(), stdout);
    return 0;
  }
  // Tested before the demo and the script, so a run given several of these flags only resets the
  // save.
  if (flags.reset)
    return ResetSave(flags.data_dir.empty() ? DefaultDataDir() : flags.data_dir, std::cout,
                     std::cerr)
               ? 0
               : 1;
  if (flags.demo) return RunDemo(flags, std::cout, std::cerr);
  if (!flags.script.empty()) {
    ScriptRunner runner(flags, std::cout, std::cerr);
    return runner.RunFile(flags.script);
  }
  GameSession game(flags);
  if (!game.Start()) return 1;
  if (!flags.headless) {
    // The window until it is closed (or for --frames frames).
    FrameTimes times;
    // A negative count runs until Step returns false; 0 skips the loop. The counter counts calls
    // to Step, even those that complete no frame.
    for (int i = 0; flags.frames < 0 || i < flags.frames; ++i) {
      const auto start = std::chrono::steady_clock::now();
      const std::int64_t frames = game.frames();
      if (!game.Step()) break;
      // A step that leaves the frame count unchanged is not timed, so it cannot skew the frame
      // times.
      if (game.frames() != frames)
        times.Note(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    // Taken before Finish, while the session is still up, and printed after it.
    std::string summary = ProgressSummary();
    game.Finish();
    std::printf("%s\n", summary.c_str());
    if (flags.frame_times) std::fprintf(stderr, "%s\n", times.Summary().c_str());
    return 0;
  }
  // Headless without a script: a few frames of the main scene and a summary of the progress.
  game.RunFrames(flags.frames >= 0 ? flags.frames : 10);
  std::printf("%s\n", ProgressSummary().c_str());
  std::string error;
  // The summary is already on stdout by now, so a failed screenshot changes only stderr and the
  // exit code.
  if (!flags.screenshot.empty() && !game.Screenshot(flags.screenshot, &error)) {
    std::fprintf(stderr, "nimbet: cannot write the screenshot %s: %s\n",
                 engine::QuotePath(flags.screenshot).c_str(), error.c_str());
    return 1;
  }
  return 0;
}
