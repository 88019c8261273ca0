/*
 * Keeps the current context's list of debug lines: recording stamps each with an absolute end
 * time, and every rendered frame drops those that are over.
 */
#include "engine/render/debug_draw.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/time.h"

namespace engine {
namespace {

struct DebugLines {
  std::vector<DebugLine> lines;
};

std::vector<DebugLine>& Lines() {
  return Context::Current().Slot<DebugLines>().lines;
}

}  // namespace

void DebugDraw::Line(Vector3 from, Vector3 to, Color color, float duration) {
  Lines().push_back({from, to, color, Time::time() + std::max(0.0f, duration)});
}

std::span<const DebugLine> DebugDraw::lines() {
  return Lines();
}

void DebugDraw::FrameRendered(double now) {
  // With <=, a zero-duration line goes even if the clock has not moved.
  std::erase_if(Lines(), [now](const DebugLine& l) { return l.endTime <= now; });
}

void DebugDraw::Clear() {
  Lines().clear();
}

}  // namespace engine
