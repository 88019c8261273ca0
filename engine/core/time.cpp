/*
 * Serves game time from a frame clock in the current context, plus real seconds and local
 * wall-clock ticks. The latter two first ask a function held in that context and fall back to the
 * system clocks when it is empty, so a replacement reaches one context only. Wall-clock ticks are
 * built from calendar fields through a day count.
 */
#include "engine/core/time.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {

std::function<std::int64_t()>& WallClock() {
  return Context::Current().time.wall_clock;
}
std::function<double()>& RealClock() {
  return Context::Current().time.real_clock;
}
const auto kProcessStart = std::chrono::steady_clock::now();

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months count from March, which puts the leap day last in the counted year: 1 March gives 0, 1
  // January gives (153 * 10 + 2) / 5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 is day 135080 of era 4, so 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

std::int64_t Time::TicksFromCivil(int year, int month, int day, int hour, int minute, int second) {
  // Days from 0001-01-01 to 1970-01-01.
  const std::int64_t epoch_days = -DaysFromCivil(1, 1, 1);
  std::int64_t days = DaysFromCivil(year, month, day) + epoch_days;
  std::int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
  return secs * kTicksPerSecond;
}

std::int64_t Time::SystemLocalTicks() {
  auto now = std::chrono::system_clock::now();
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  std::time_t t = static_cast<std::time_t>(us / 1'000'000);
  std::tm local{};
  localtime_r(&t, &local);
  std::int64_t ticks = TicksFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                      local.tm_hour, local.tm_min, local.tm_sec);
  // The calendar fields hold whole seconds; the leftover microseconds are worth 10 ticks each.
  return ticks + (us % 1'000'000) * 10;
}

std::int64_t Time::NowTicks() {
  auto& f = WallClock();
  return f ? f() : SystemLocalTicks();
}

double Time::realtimeSinceStartup() {
  auto& f = RealClock();
  if (f) return f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
}

void Time::SetWallClock(std::function<std::int64_t()> now) {
  WallClock() = std::move(now);
}
void Time::SetRealtimeSource(std::function<double()> now) {
  RealClock() = std::move(now);
}

void Time::Reset() {
  TimeState& t = state();
  t.delta = 0;
  t.time = 0;
  t.frame = 0;
}

}  // namespace engine
