// The offscreen renderer the screen tests draw with: one GL context for the whole program,
// made on first use and never destroyed (its objects must not outlive the engine's
// registries, and textures uploaded through one context are not seen by another).
#pragma once

#include "engine/host/offscreen_renderer.h"

namespace screen_test {

// Absent when no OpenGL 3.3 context can be made here. Its shaders are registered in the
// current engine context (each test has its own).
inline engine::OffscreenRenderer* SharedRenderer() {
  static engine::OffscreenRenderer* r = engine::OffscreenRenderer::Create().release();
  if (r) r->renderer().RegisterShaders();
  return r;
}

}  // namespace screen_test
