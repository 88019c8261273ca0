// nimbet: the game. Desktop window by default; --headless for tests and scripted play.
#include <cstdio>
#include <string>
#include <vector>

#include "app/flags.h"
#include "app/headless_host.h"
#include "app/summary.h"
#include "game/data.h"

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

  // Until the game's scenes exist, every start runs the headless host for a few frames and
  // reports the progress it loaded.
  HeadlessHost host(flags);
  if (!host.Start()) return 1;
  // The scene manager loads the progress at its creation; until it exists, load it here.
  Data::Init();
  host.RunFrames(flags.frames >= 0 ? flags.frames : 10);
  std::printf("%s\n", ProgressSummary().c_str());
  if (!flags.screenshot.empty() && !host.Screenshot(flags.screenshot)) return 1;
  return 0;
}
