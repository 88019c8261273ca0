// Frame numbers: a sprite's frame is a float; parts and key scans use its integer part.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// frame truncated toward zero; NaN reads as 0 and values beyond the int32 range saturate.
inline int32_t KfFrameIndex(float frame) {
  if (frame > -2147483520.0f && frame < 2147483520.0f) return static_cast<int32_t>(frame);
  if (!(frame == frame)) return 0;
  if (frame >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  if (frame <= -2147483520.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(frame);
}
