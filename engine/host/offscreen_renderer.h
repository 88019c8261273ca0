// The renderer without a window: SDL's offscreen video driver gives a GL 3.3 core context
// (EGL on Mesa, no X server) and the frame is drawn into a framebuffer of the screen size.
// Used by headless runs that take screenshots, by `kfview --screenshot` and by the
// rendering tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/gl_window.h"
#include "engine/host/gui_overlay.h"
#include "engine/render/gl/gl_render_target.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/render_backend.h"

namespace engine {

class World;

class OffscreenRenderer : public RenderBackend {
 public:
  // Absent, with one logged error, when no GL context can be made.
  static std::unique_ptr<OffscreenRenderer> Create();
  ~OffscreenRenderer() override;

  // Draws the world at the screen size (Device::screenWidth() x screenHeight()), with the
  // overlay labels of the last OnGUI pass.
  void Render(const World& world);
  void Render(World& world) override { Render(static_cast<const World&>(world)); }
  // The last frame drawn: RGBA, row 0 at the top; empty before the first Render.
  std::vector<std::uint8_t> ReadPixels();
  int width() const { return target_.width(); }
  int height() const { return target_.height(); }
  // Renders the world and writes it to a PNG file (as Texture::SavePng). False when the file
  // cannot be written: logged, or with error given, the reason in *error and nothing logged.
  bool RenderToPng(const World& world, const std::string& file, std::string* error = nullptr);
  // Writes the screen captures requested during the frame from the last frame drawn; returns
  // how many were written.
  int WritePendingCaptures();

  GlRenderer& renderer() { return renderer_; }
  const GuiOverlay& gui() const { return gui_; }

 private:
  OffscreenRenderer() = default;
  std::unique_ptr<GlWindow> window_;
  GlRenderer renderer_;
  GlRenderTarget target_;
  GuiOverlay gui_;
};

}  // namespace engine
