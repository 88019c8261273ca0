/*
 * Measures elapsed real time against one shared start value, so a second StartTimer restarts the
 * measurement for every user, while EndTimer logs without stopping or resetting it.
 */
#include "anim/model/kf_timer.h"

#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {

float Now() {
  return static_cast<float>(engine::Time::realtimeSinceStartup());
}

}  // namespace

void KfTimer::StartTimer() {
  _startTime = Now();
}

float KfTimer::ElapsedTime() {
  return (Now() - _startTime) * 1000.0f;
}

void KfTimer::EndTimer(std::string_view label) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(ElapsedTime()));
  engine::Log::Plain(std::string(label) + ": " + buf + "msec");
}
