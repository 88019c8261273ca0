// The game in a desktop window: the main scene on the desktop host, with a host activity
// that logs each call.
#pragma once

#include "app/flags.h"

// Runs until the window closes; the exit code of the process. Without a window (no display,
// or built without GL) it says so and returns 1.
int RunDesktopGame(const AppFlags& flags);
