/*
 * Stateless helpers: a log line stamped with the clock's milliseconds, the object hit by the ray
 * through a screen point (null without a hit), and a colour with its alpha replaced.
 */
#include "game/utils.h"

#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"

void Utils::Log(std::string_view message) {
  int64_t ms = (engine::Time::NowTicks() / engine::Time::kTicksPerMillisecond) % 1000;
  // The remainder keeps the sign of the dividend, so -1 % 1000 is -1 and becomes 999.
  if (ms < 0) ms += 1000;  // a clock before year 1 still gives 0-999
  engine::Log::Plain(std::string(message) + " t:" + std::to_string(ms));
}

engine::GameObject* Utils::GetRaycastObj(const engine::Camera* camera, float x, float y) {
  if (!camera) return nullptr;
  engine::Ray ray = camera->ScreenPointToRay(engine::Vector2{x, y});
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(camera->world(), ray, &hit)) return nullptr;
  return hit.gameObject();
}

engine::Color Utils::Alpha(engine::Color c, float a) {
  return engine::Color{c.r, c.g, c.b, a};
}
