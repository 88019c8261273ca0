// The offscreen renderer the screen tests draw with: one GL context for the whole program,
// made on first use and never destroyed (its objects must not outlive the engine's
// registries, and textures uploaded through one context are not seen by another).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/host/offscreen_renderer.h"

namespace screen_test {

// Absent when no OpenGL 3.3 context can be made here. Its shaders are registered in the
// current engine context (each test has its own).
inline engine::OffscreenRenderer* SharedRenderer() {
  static engine::OffscreenRenderer* r = engine::OffscreenRenderer::Create().release();
  if (r) r->renderer().RegisterShaders();
  return r;
}

// A pixel of a picture the renderer read back, 0-255 a channel.
struct Pixel {
  int r, g, b;
};

// The pixel at x, y (screen pixels from the bottom-left, held inside the picture) of rgba, a
// picture of w x h whose row 0 is the top.
inline Pixel PixelAt(const std::vector<std::uint8_t>& rgba, int w, int h, float x, float y) {
  int px = std::clamp(static_cast<int>(x), 0, w - 1);
  int py = std::clamp(h - 1 - static_cast<int>(y), 0, h - 1);
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(py) * w + px) * 4];
  return {p[0], p[1], p[2]};
}

// 0 (black) to 255 (white).
inline int Brightness(Pixel p) {
  return (p.r + p.g + p.b) / 3;
}

// How far apart two colours are: the channels' differences summed, 0 to 765.
inline int Distance(Pixel a, Pixel b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

}  // namespace screen_test
