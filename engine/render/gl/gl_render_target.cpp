/*
 * Keeps one framebuffer with a colour and a depth renderbuffer, rebuilt only when Bind asks for
 * another size. A nonzero fbo_ marks a usable target: Release zeroes it with the size, and
 * BlitToDefault does nothing without it.
 */
#include "engine/render/gl/gl_render_target.h"

#include "engine/render/gl/gl_api.h"

namespace engine {

GlRenderTarget::~GlRenderTarget() {
  Release();
}

void GlRenderTarget::Release() {
  if (!gl::loaded()) return;
  if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
  if (color_) gl::DeleteRenderbuffers(1, &color_);
  if (depth_) gl::DeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

bool GlRenderTarget::Bind(int width, int height) {
  if (!gl::loaded() || width <= 0 || height <= 0) return false;
  // Same size: binding is enough, so calling this every frame allocates nothing.
  if (fbo_ && width == width_ && height == height_) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
  }
  Release();
  gl::GenFramebuffers(1, &fbo_);
  gl::GenRenderbuffers(1, &color_);
  gl::GenRenderbuffers(1, &depth_);
  gl::BindRenderbuffer(GL_RENDERBUFFER, color_);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // The driver reports a refused size or format here. The window's framebuffer is bound again and
  // all three objects are freed, so a later Bind starts afresh.
  if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    Release();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void GlRenderTarget::BlitToDefault(int x, int y, int w, int h) const {
  if (!gl::loaded() || !fbo_) return;
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // An unscaled copy uses NEAREST to keep pixels exact; other sizes are smoothed.
  gl::BlitFramebuffer(0, 0, width_, height_, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                      w == width_ && h == height_ ? GL_NEAREST : GL_LINEAR);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderTarget::BindDefault() {
  if (gl::loaded()) gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
