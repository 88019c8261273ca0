// The desktop host: an SDL window (portrait, resizable, 540x960 by default) with an OpenGL
// 3.3 core context and vsync, SDL_mixer sound (silent when there is no device), the mouse
// and the first finger as the one primary pointer, Escape as the back key, the menu key,
// real clocks. Closing the window quits.
//
// Each frame: SDL events are read, the screen size is updated, the world runs one frame of
// the real time since the last (input sampled and handed to the UI at step 2, drawn at
// step 6), the screen captures asked for during the frame are written, and the buffers swap.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/world.h"
#include "engine/host/gl_window.h"
#include "engine/host/gui_overlay.h"
#include "engine/input/sdl_input.h"
#include "engine/render/gl/gl_renderer.h"

namespace engine {

class DesktopHost : public FrameHooks {
 public:
  struct Options {
    GlWindow::Options window;
    bool sound = true;  // false: the silent backend
  };

  DesktopHost() = default;
  ~DesktopHost() override;

  // Opens the window, the renderer, the sound and the input, and hooks into the world. False,
  // with one logged error, when no window or context can be made.
  bool Start(World& world, const Options& options);
  // Runs frames until the window is closed or the application asks to quit.
  void Run();
  // One frame; false once the app is quitting.
  bool RunOneFrame();

  void SampleInput() override;
  void Render(World& world) override;

  // Called after the world is drawn, before the buffers swap (tools draw overlays here).
  void SetAfterRender(std::function<void(World&)> fn) { after_render_ = std::move(fn); }
  GlRenderer& renderer() { return renderer_; }
  GlWindow& window() { return *window_; }
  SdlInput& input() { return input_; }

 private:
  void PollEvents();
  void SyncScreenSize();

  World* world_ = nullptr;
  std::unique_ptr<GlWindow> window_;
  GlRenderer renderer_;
  GuiOverlay gui_;
  SdlInput input_;
  std::function<void(World&)> after_render_;
  std::uint64_t last_counter_ = 0;
};

}  // namespace engine
