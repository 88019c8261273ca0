// The demo: a bot plays a few minutes of the game headless on a fresh save of its own (taps,
// knock-downs, absorptions, a transformation, the book and its dialogs) and writes named
// screenshots of what it sees, e.g. for the README.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/flags.h"

// The demo's script of the scripted game, writing its screenshots into dir; start_ticks is
// the wall clock it starts at.
std::string DemoScript(const std::string& dir, std::int64_t start_ticks);
// Runs the demo with the flags (--demo DIR, --lang, --seed, --clock, --assets); writes the
// screenshots into the demo folder and lists them on out. The exit code: 0, or 1 when the
// game or a screenshot could not be made (said on err).
int RunDemo(const AppFlags& flags, std::ostream& out, std::ostream& err);
