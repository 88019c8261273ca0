#include "app/headless_screen.h"

#include "engine/host/screen_capture.h"
#ifdef NIMBET_HAS_GL
#include "engine/host/offscreen_renderer.h"
#endif

void HeadlessScreen::OffscreenDeleter::operator()(engine::OffscreenRenderer* renderer) const {
#ifdef NIMBET_HAS_GL
  delete renderer;
#else
  (void)renderer;  // never made without GL
#endif
}

HeadlessScreen::~HeadlessScreen() = default;

bool HeadlessScreen::EnsureOffscreen() {
#ifdef NIMBET_HAS_GL
  if (!offscreen_ && !offscreen_failed_) {
    offscreen_.reset(engine::OffscreenRenderer::Create().release());
    offscreen_failed_ = !offscreen_;
  }
  return offscreen_ != nullptr;
#else
  return false;
#endif
}

void HeadlessScreen::Render(engine::World& world) {
  drawn_ = false;
#ifdef NIMBET_HAS_GL
  // Only a frame that asked for a capture needs its pixels; the others cost no drawing.
  if (offscreen_ && engine::ScreenCapture::HasPending()) {
    offscreen_->Render(world);
    drawn_ = true;
    return;
  }
#endif
  null_renderer_.Render(world);
}

void HeadlessScreen::WriteCaptures(engine::World& world) {
#ifdef NIMBET_HAS_GL
  if (EnsureOffscreen()) {
    // A capture asked for after the frame was drawn (or before there was a renderer): the
    // frame as it stands now.
    if (!drawn_) offscreen_->Render(world);
    offscreen_->WritePendingCaptures();
    return;
  }
#else
  (void)world;
#endif
  engine::ScreenCapture::DropPending("no GL context for the capture");
}

bool HeadlessScreen::Screenshot(engine::World& world, const std::string& file, std::string* error) {
#ifdef NIMBET_HAS_GL
  if (EnsureOffscreen()) return offscreen_->RenderToPng(world, file, error);
#else
  (void)world;
  (void)file;
#endif
  *error = "no GL context";
  return false;
}
