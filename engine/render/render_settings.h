// Scene-wide render settings.
#pragma once

#include "engine/math/color.h"

namespace engine {

struct RenderSettings {
  // Light that reaches every surface; sprites' shaders multiply their colour by it.
  // White leaves colours as they are; the ending dims it towards (0.1, 0.1, 0.1, 1).
  static inline Color ambientLight{1, 1, 1, 1};
};

}  // namespace engine
