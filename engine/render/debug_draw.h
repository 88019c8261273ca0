// Debug lines, recorded for the renderer to draw (and for tests to read).
#pragma once

#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

struct DebugLine {
  Vector3 from, to;  // world space
  Color color;
  double endTime;  // game time after which it is dropped
};

class DebugDraw {
 public:
  // A line in world space, shown for duration seconds of game time; 0 shows it in the next
  // rendered frame only.
  static void Line(Vector3 from, Vector3 to, Color color = Color::White(), float duration = 0);
  // Lines waiting to be drawn, in recording order.
  static std::span<const DebugLine> lines();
  // Called by the renderer after drawing: drops the lines whose time is over (game time now).
  static void FrameRendered(double now);
  static void Clear();
};

}  // namespace engine
