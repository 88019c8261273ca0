// The headless game's screen: the null renderer builds and counts each frame's draw lists
// without drawing, until a frame's pixels are wanted (a screen capture, a screenshot); GL
// through SDL's offscreen driver, made then and kept, draws the frames that capture. Without
// GL (a build without it, a machine without a context) a capture is dropped with the reason.
#pragma once

#include <memory>
#include <string>

#include "engine/host/screen.h"
#include "engine/render/null/null_renderer.h"

namespace engine {
class OffscreenRenderer;
}

class HeadlessScreen final : public engine::Screen {
 public:
  HeadlessScreen() = default;
  ~HeadlessScreen() override;

  void Render(engine::World& world) override;
  void WriteCaptures(engine::World& world) override;
  // Renders the world as it stands offscreen and writes a PNG (a regular file there is
  // replaced, nothing else is). False with the reason in *error (nothing logged): no GL, or
  // the file cannot be written.
  bool Screenshot(engine::World& world, const std::string& file, std::string* error);

 private:
  bool EnsureOffscreen();

  engine::NullRenderer null_renderer_;
  // A build without GL never makes one, so the deleter is defined where the renderer is known.
  struct OffscreenDeleter {
    void operator()(engine::OffscreenRenderer* renderer) const;
  };
  std::unique_ptr<engine::OffscreenRenderer, OffscreenDeleter> offscreen_;
  [[maybe_unused]] bool offscreen_failed_ = false;  // used where there is GL
  bool drawn_ = false;                              // the last frame was drawn offscreen
};
