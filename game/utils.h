// Small helpers shared by the game and the shell.
#pragma once

#include <string_view>

#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/render/camera.h"

class Utils {
 public:
  // Writes message + " t:" + the millisecond part (0-999) of the wall clock, as a plain line.
  static void Log(std::string_view message);
  // The object of the first collider hit by a ray from camera through screen pixel (x, y)
  // (origin bottom-left); objects on the ignored layer are skipped. Absent on a miss or
  // without a camera.
  static engine::GameObject* GetRaycastObj(const engine::Camera* camera, float x, float y);
  // c's red, green and blue with alpha a.
  static engine::Color Alpha(engine::Color c, float a);
};
