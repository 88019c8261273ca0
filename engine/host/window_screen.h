// The desktop's screen for the frame driver: an SDL window (portrait, resizable, 540x960 by
// default) with an OpenGL 3.3 core context and vsync, the mouse and the first finger as the
// one primary pointer, Escape as the back key, the menu key. Closing the window quits.
//
// Each display frame its events are read and the screen size is updated; each world frame is
// drawn at step 6 and the screen captures asked for during it are written from its pixels;
// the buffers swap when the display frame is shown. A screen with a size of its own keeps the
// game's screen at that size whatever the window's: the frame is drawn offscreen at the game's
// size and shown scaled in the window with its aspect kept (bars beside or above it), and
// pointer positions are turned into the game's pixels. A screen that keeps its shape has the
// window's own pixels, as many as the window holds in the shape it took at the start.
#pragma once

#include <memory>

#include "engine/host/gl_window.h"
#include "engine/host/gui_overlay.h"
#include "engine/host/screen.h"
#include "engine/input/sdl_input.h"
#include "engine/render/gl/gl_render_target.h"
#include "engine/render/gl/gl_renderer.h"

namespace engine {

class WindowScreen final : public Screen {
 public:
  struct Options {
    GlWindow::Options window;
    // The game's screen in pixels (e.g. 540x960); 0: the window's drawable size, followed as
    // the window changes.
    int screen_width = 0;
    int screen_height = 0;
    // With no size of its own: keep the shape the window has when it opens, its height over
    // its width held within [min_shape, max_shape] (a bound of 0 holds nothing). The screen is
    // then the largest of that shape the window holds, at the window's pixels, followed as the
    // window changes (bars beside or above it where the window's shape differs): the game lays
    // itself out once for one shape.
    bool keep_shape = false;
    double min_shape = 0;
    double max_shape = 0;
  };

  // Opens the window and the renderer. Absent, with one logged error, when no window or
  // context can be made.
  static std::unique_ptr<WindowScreen> Open(const Options& options);
  ~WindowScreen() override;
  WindowScreen(const WindowScreen&) = delete;
  WindowScreen& operator=(const WindowScreen&) = delete;

  bool Poll() override;
  void Render(World& world) override;
  void WriteCaptures(World& world) override;
  void Present() override;

  // The game's screen rectangle in the window, pixels from the top-left.
  struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
  };
  Viewport viewport() const { return viewport_; }
  // The largest rectangle of the screen's aspect centred in a window of window_width x
  // window_height pixels.
  static Viewport FitViewport(int window_width, int window_height, int screen_width,
                              int screen_height);
  // The largest screen of the window's shape, its height over its width held within
  // [min_shape, max_shape] (0: no bound), in a window of window_width x window_height pixels,
  // centred: the whole window when its shape is within the bounds.
  static Viewport FitShape(int window_width, int window_height, double min_shape, double max_shape);

  // The window's pointer and keys: the driver's input backend (or a recording's source).
  SdlInput& input() { return input_; }

 private:
  WindowScreen() = default;
  void SyncScreenSize();
  // The game's screen is drawn offscreen and shown in the window's viewport.
  bool letterboxed() const { return offscreen_; }

  std::unique_ptr<GlWindow> window_;
  GlRenderer renderer_;
  GlRenderTarget target_;  // the game's screen of a letterboxed window
  int screen_width_ = 0;
  int screen_height_ = 0;
  bool offscreen_ = false;
  // A screen that keeps a shape: that shape, as a size (0: no shape kept).
  int shape_width_ = 0;
  int shape_height_ = 0;
  Viewport viewport_;
  GuiOverlay gui_;
  SdlInput input_;
};

}  // namespace engine
