/*
 * Hands out process-wide numbers that index the slots of each world.
 */
#include "engine/core/world_slots.h"

namespace engine {

std::size_t WorldSlots::NextId() {
  static std::size_t next = 0;
  return next++;
}

}  // namespace engine
