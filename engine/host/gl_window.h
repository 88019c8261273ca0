// An SDL window with an OpenGL 3.3 core context: a visible, resizable window on the desktop,
// or a hidden one through SDL's offscreen video driver (EGL, no X server needed).
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class GlWindow {
 public:
  struct Options {
    std::string title = "nimbet";
    int width = 540;  // portrait by default
    int height = 960;
    bool offscreen = false;  // SDL's offscreen driver; the window is never shown
    bool resizable = true;
    bool vsync = true;
  };

  // The window with its context current. Absent, with one logged error naming what failed,
  // when SDL's video or a 3.3 core context cannot be had.
  static std::unique_ptr<GlWindow> Open(const Options& options);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  void MakeCurrent();
  void Swap();
  // Size of the drawable area in pixels.
  int drawableWidth() const;
  int drawableHeight() const;
  void SetSize(int width, int height);
  SDL_Window* window() const { return window_; }
  bool offscreen() const { return offscreen_; }

  // SDL_GL_GetProcAddress, for the renderer's loader.
  static void* GetProcAddress(const char* name);

 private:
  GlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool offscreen_ = false;
  bool video_ref_ = false;  // holds one reference on SDL's video
};

}  // namespace engine
