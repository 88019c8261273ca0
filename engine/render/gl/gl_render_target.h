// An offscreen framebuffer of any size (colour and depth renderbuffers): what the offscreen
// host draws into, so its size never depends on the hidden window's.
#pragma once

#include <GL/glcorearb.h>

namespace engine {

class GlRenderTarget {
 public:
  GlRenderTarget() = default;
  // Needs the context that made it current.
  ~GlRenderTarget();
  GlRenderTarget(const GlRenderTarget&) = delete;
  GlRenderTarget& operator=(const GlRenderTarget&) = delete;

  // Makes (or remakes) the target at width x height and binds it. False when the driver
  // refuses the size.
  bool Bind(int width, int height);
  // Back to the window's framebuffer.
  static void BindDefault();
  // Copies the target's colour, scaled, into the rectangle (x, y, w, h) of the window's
  // framebuffer (pixels, origin bottom-left), leaving the window's framebuffer bound.
  void BlitToDefault(int x, int y, int w, int h) const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Release();
  GLuint fbo_ = 0;
  GLuint color_ = 0;
  GLuint depth_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
