#include "game/utils.h"

#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"

void Utils::Log(std::string_view message) {
  int64_t ms = (engine::Time::NowTicks() / engine::Time::kTicksPerMillisecond) % 1000;
  if (ms < 0) ms += 1000;  // a clock before year 1 still gives 0-999
  engine::Log::Plain(std::string(message) + " t:" + std::to_string(ms));
}
