// A stopwatch with one shared start time, in real time since application start.
#pragma once

#include <string_view>

class KfTimer {
 public:
  // Records now.
  static void StartTimer();
  // Milliseconds since StartTimer.
  static float ElapsedTime();
  // Logs label + ": " + the elapsed milliseconds with four decimals + "msec".
  static void EndTimer(std::string_view label);

  // Seconds of real time since start, recorded by StartTimer.
  static inline float _startTime = 0;
};
