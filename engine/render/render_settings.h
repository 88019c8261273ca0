// Scene-wide render settings, kept in the engine context.
#pragma once

#include "engine/core/context.h"
#include "engine/math/color.h"

namespace engine {

struct RenderSettings {
  // Light that reaches every surface; sprites' shaders multiply their colour by it.
  // White leaves colours as they are; the ending dims it towards (0.1, 0.1, 0.1, 1).
  static Color& ambientLight() { return Context::Current().Slot<State>().ambient; }

 private:
  struct State {
    Color ambient{1, 1, 1, 1};
  };
};

}  // namespace engine
