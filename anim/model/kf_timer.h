// A stopwatch with one shared start time, in real time since application start.
#pragma once

#include <string_view>

#include "engine/core/context.h"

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

// The shared start time lives in the engine context.
struct KfTimerStatics {
  decltype(KfTimer::_startTime) _startTime{};
  static void Swap(KfTimerStatics& s) {
    using std::swap;
    swap(s._startTime, KfTimer::_startTime);
  }
};
inline const bool kKfTimerStaticsBound = engine::Context::BindStatics<KfTimerStatics>();
