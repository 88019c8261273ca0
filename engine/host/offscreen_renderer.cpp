/*
 * Draws frames into a framebuffer, using a hidden window only for its GL context. Render binds the
 * target at the device's screen size and draws; ReadPixels, RenderToPng and WritePendingCaptures
 * take their pixels and dimensions from that target. Captures therefore have to be written after
 * the frame's Render.
 */
#include "engine/host/offscreen_renderer.h"

#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/host/driver_allocations.h"
#include "engine/host/screen_capture.h"
#include "engine/render/texture.h"

namespace engine {

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create() {
  GlWindow::Options o;
  o.offscreen = true;
  o.width = 16;
  o.height = 16;
  o.title = "nimbet offscreen";
  std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer());
  r->window_ = GlWindow::Open(o);
  if (!r->window_) return nullptr;
  // Covers the renderer's start and warm-up; the scope inside GlWindow::Open has ended by now.
  DriverAllocations driver_allocations;
  if (!r->renderer_.Init(&GlWindow::GetProcAddress)) return nullptr;
  if (r->target_.Bind(16, 16)) r->renderer_.WarmUp();
  // The raw pointer stays valid after the return: moving the unique_ptr does not move the object.
  OffscreenRenderer* self = r.get();
  r->renderer_.SetOverlay([self](int w, int h) { self->gui_.Draw(self->renderer_, w, h); });
  return r;
}

OffscreenRenderer::~OffscreenRenderer() {
  // GL objects go while their context is still current.
  if (window_) window_->MakeCurrent();
}

void OffscreenRenderer::Render(const World& world) {
  window_->MakeCurrent();
  int w = Device::screenWidth(), h = Device::screenHeight();
  if (!target_.Bind(w, h)) {
    Log::Error("render: no offscreen framebuffer of " + std::to_string(w) + "x" +
               std::to_string(h));
    return;
  }
  renderer_.Render(world, w, h);
}

std::vector<std::uint8_t> OffscreenRenderer::ReadPixels() {
  if (target_.width() <= 0) return {};
  window_->MakeCurrent();
  // Binds at the unchanged size, to make the target current again for the read.
  target_.Bind(target_.width(), target_.height());
  return renderer_.ReadPixels(target_.width(), target_.height());
}

bool OffscreenRenderer::RenderToPng(const World& world, const std::string& file,
                                    std::string* error) {
  Render(world);
  std::vector<std::uint8_t> px = ReadPixels();
  if (px.empty()) {
    if (error) *error = "nothing was drawn";
    return false;
  }
  if (!error) return Texture::SavePng(file, width(), height(), px);
  return Texture::WritePng(file, width(), height(), px, error);
}

int OffscreenRenderer::WritePendingCaptures() {
  // Without requests the pixel readback is skipped.
  if (!ScreenCapture::HasPending()) return 0;
  std::vector<std::uint8_t> px = ReadPixels();
  if (px.empty()) {
    // Empties the queue, so these requests do not carry over to a later frame.
    ScreenCapture::DropPending("nothing was drawn");
    return 0;
  }
  return ScreenCapture::WritePending(width(), height(), px);
}

}  // namespace engine
