// Small helpers shared by the game and the shell.
#pragma once

#include <string_view>

class Utils {
 public:
  // Writes message + " t:" + the millisecond part (0-999) of the wall clock, as a plain line.
  static void Log(std::string_view message);
};
