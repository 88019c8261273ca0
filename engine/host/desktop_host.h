// The desktop host: an SDL window (portrait, resizable, 540x960 by default) with an OpenGL
// 3.3 core context and vsync, SDL_mixer sound (silent when there is no device), the mouse
// and the first finger as the one primary pointer, Escape as the back key, the menu key,
// real clocks. Closing the window quits.
//
// Each frame: SDL events are read, the screen size is updated, the world runs one frame of
// the real time since the last (input sampled and handed to the UI at step 2, drawn at
// step 6), the screen captures asked for during the frame are written, and the buffers swap.
// A host with a screen size of its own keeps the game's screen at that size whatever the
// window's: the frame is drawn offscreen at the game's size and shown scaled in the window
// with its aspect kept (bars beside or above it), and pointer positions are turned into the
// game's pixels. A game loop of its own drives PollEvents, Step and Present.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/world.h"
#include "engine/host/gl_window.h"
#include "engine/host/gui_overlay.h"
#include "engine/input/sdl_input.h"
#include "engine/render/gl/gl_render_target.h"
#include "engine/render/gl/gl_renderer.h"

namespace engine {

class DesktopHost : public FrameHooks {
 public:
  struct Options {
    GlWindow::Options window;
    bool sound = true;  // false: the silent backend
    // The game's screen in pixels (e.g. 540x960); 0: the window's drawable size, followed as
    // the window changes.
    int screen_width = 0;
    int screen_height = 0;
  };

  DesktopHost() = default;
  ~DesktopHost() override;

  // Opens the window, the renderer, the sound and the input, and hooks into the world. False,
  // with one logged error, when no window or context can be made.
  bool Start(World& world, const Options& options);
  // Runs frames until the window is closed or the application asks to quit.
  void Run();
  // One frame of the real time since the last; false once the app is quitting.
  bool RunOneFrame();

  // Reads the window's events (input, resizes, closing); false once the app is quitting.
  bool PollEvents();
  // One frame of the world of dt seconds (usually 1/60), drawn, with the screen captures
  // asked for during it written.
  void Step(float dt);
  // Shows the last frame drawn in the window and swaps the buffers (waits for the display's
  // refresh with vsync).
  void Present();
  // The game's screen rectangle in the window, pixels from the top-left.
  struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
  };
  Viewport viewport() const { return viewport_; }
  // The largest rectangle of the screen's aspect centred in a window of window_width x
  // window_height pixels.
  static Viewport FitViewport(int window_width, int window_height, int screen_width,
                              int screen_height);

  void SampleInput() override;
  void Render(World& world) override;

  // Called after the world is drawn, before the buffers swap (tools draw overlays here).
  void SetAfterRender(std::function<void(World&)> fn) { after_render_ = std::move(fn); }
  GlRenderer& renderer() { return renderer_; }
  GlWindow& window() { return *window_; }
  SdlInput& input() { return input_; }

 private:
  void SyncScreenSize();
  bool letterboxed() const { return screen_width_ > 0 && screen_height_ > 0; }

  World* world_ = nullptr;
  std::unique_ptr<GlWindow> window_;
  GlRenderer renderer_;
  GlRenderTarget target_;  // the game's screen of a letterboxed host
  int screen_width_ = 0;
  int screen_height_ = 0;
  Viewport viewport_;
  GuiOverlay gui_;
  SdlInput input_;
  std::function<void(World&)> after_render_;
  std::uint64_t last_counter_ = 0;
};

}  // namespace engine
