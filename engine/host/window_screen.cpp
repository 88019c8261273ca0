/*
 * Runs the window's side of a frame: Poll takes events and measures the window, Render draws the
 * world, WriteCaptures reads the pixels back and Present shows them. SyncScreenSize settles the
 * screen size and one viewport, which both the input and the final blit use, so a click lands on
 * what is shown under it. Captures have to be read before Present, since the back buffer's content
 * is undefined after a swap.
 */
#include "engine/host/window_screen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/host/driver_allocations.h"
#include "engine/host/screen_capture.h"
#include "engine/render/gl/gl_api.h"

namespace engine {

// Members are destroyed after this body in reverse order of declaration, so window_, declared
// first, outlasts renderer_ and target_. Moving it below them would end the context before their
// GL objects are freed.
WindowScreen::~WindowScreen() {
  // GL objects go while their context is still current.
  if (window_) window_->MakeCurrent();
}

std::unique_ptr<WindowScreen> WindowScreen::Open(const Options& options) {
  std::unique_ptr<WindowScreen> s(new WindowScreen());
  // A GL context has to exist before Init can look up GL functions through the window.
  s->window_ = GlWindow::Open(options.window);
  if (!s->window_) return nullptr;
  {
    DriverAllocations driver_allocations;
    if (!s->renderer_.Init(&GlWindow::GetProcAddress)) return nullptr;
    s->renderer_.WarmUp();
  }
  // The overlay keeps this raw pointer. It stays good because the object lives on the heap and
  // cannot be copied, so handing out the unique_ptr does not move it.
  WindowScreen* self = s.get();
  s->renderer_.SetOverlay([self](int w, int h) { self->gui_.Draw(self->renderer_, w, h); });
  s->screen_width_ = options.screen_width;
  s->screen_height_ = options.screen_height;
  // Both sides must be positive for a size of its own, and such a size wins over keep_shape.
  s->offscreen_ = s->screen_width_ > 0 && s->screen_height_ > 0;
  if (!s->offscreen_ && options.keep_shape) {
    const Viewport shape = FitShape(s->window_->drawableWidth(), s->window_->drawableHeight(),
                                    options.min_shape, options.max_shape);
    s->shape_width_ = shape.width;
    s->shape_height_ = shape.height;
  }
  if (s->offscreen_ && !s->target_.Bind(s->screen_width_, s->screen_height_)) {
    Log::Error("render: no offscreen framebuffer of " + std::to_string(s->screen_width_) + "x" +
               std::to_string(s->screen_height_));
    return nullptr;
  }
  GlRenderTarget::BindDefault();
  Device::SetGraphicsShaderLevel(30);
  // Runs last because it reads the fixed size, the kept shape and offscreen_ set above.
  s->SyncScreenSize();
  return s;
}

WindowScreen::Viewport WindowScreen::FitViewport(int window_width, int window_height,
                                                 int screen_width, int screen_height) {
  Viewport v;
  if (window_width <= 0 || window_height <= 0 || screen_width <= 0 || screen_height <= 0) return v;
  // The tighter side decides the scale. A 540x960 screen in a 1080x1080 window gets min(2, 1.125)
  // = 1.125, so it is 608x1080 with x = 236 and y = 0. The clamps keep a very thin result at least
  // one pixel wide and rounding inside the window.
  double scale = std::min(static_cast<double>(window_width) / screen_width,
                          static_cast<double>(window_height) / screen_height);
  v.width = std::clamp(static_cast<int>(std::lround(screen_width * scale)), 1, window_width);
  v.height = std::clamp(static_cast<int>(std::lround(screen_height * scale)), 1, window_height);
  v.x = (window_width - v.width) / 2;
  v.y = (window_height - v.height) / 2;
  return v;
}

WindowScreen::Viewport WindowScreen::FitShape(int window_width, int window_height, double min_shape,
                                              double max_shape) {
  if (window_width <= 0 || window_height <= 0) return {};
  const double shape = static_cast<double>(window_height) / window_width;
  if ((min_shape > 0 && shape < min_shape) || (max_shape > 0 && shape > max_shape)) {
    // With min_shape 1.5, a 1920x1080 window has shape 0.5625 and is held to 1.5; fitting
    // 1000x1500 then gives 720x1080 at x = 600.
    const double held = min_shape > 0 && shape < min_shape ? min_shape : max_shape;
    // A shape of 1000 pixels across keeps the bound's own ratio to a thousandth.
    return FitViewport(window_width, window_height, 1000,
                       static_cast<int>(std::lround(1000 * held)));
  }
  return {0, 0, window_width, window_height};
}

void WindowScreen::SyncScreenSize() {
  int w = window_->drawableWidth(), h = window_->drawableHeight();
  // A window without drawable area leaves the last screen size and viewport in force.
  if (w <= 0 || h <= 0) return;
  // This also resets the input's viewport to the whole window, so it must come before SetViewport
  // below; the branch that returns early relies on that reset.
  input_.SetWindowSize(w, h);
  int points_w = 0, points_h = 0;
  SDL_GetWindowSize(window_->window(), &points_w, &points_h);
  input_.SetPointScale(points_w > 0 ? static_cast<float>(w) / static_cast<float>(points_w) : 1);
  if (shape_width_ > 0 && shape_height_ > 0) {
    // The kept shape at the window's pixels: drawn straight into the window when it fills it.
    // Without a framebuffer of that size, the game fills the window rather than draw nothing.
    viewport_ = FitViewport(w, h, shape_width_, shape_height_);
    offscreen_ = viewport_.width != w || viewport_.height != h;
    // Poll comes here every display frame, so the target is remade only when its size differs.
    if (offscreen_ &&
        (target_.width() != viewport_.width || target_.height() != viewport_.height)) {
      const bool made = target_.Bind(viewport_.width, viewport_.height);
      GlRenderTarget::BindDefault();
      if (!made) {
        Log::Error("render: no offscreen framebuffer of " + std::to_string(viewport_.width) + "x" +
                   std::to_string(viewport_.height) + "; the game fills the window");
        // Clearing the shape makes the fallback last: later calls take the whole-window branch and
        // do not try the framebuffer again.
        shape_width_ = shape_height_ = 0;
        offscreen_ = false;
        viewport_ = {0, 0, w, h};
      }
    }
    screen_width_ = viewport_.width;
    screen_height_ = viewport_.height;
  } else if (!letterboxed()) {
    viewport_ = {0, 0, w, h};
    Device::SetScreenSize(w, h);
    return;
  } else {
    viewport_ = FitViewport(w, h, screen_width_, screen_height_);
  }
  Device::SetScreenSize(screen_width_, screen_height_);
  input_.SetViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height, screen_width_,
                     screen_height_);
}

bool WindowScreen::Poll() {
  bool closed = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      closed = true;
      continue;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      // Resized at once, so that pointer events later in the queue are converted with the new
      // size.
      SyncScreenSize();
      continue;
    }
    input_.HandleEvent(e);
  }
  if (closed) return false;
  SyncScreenSize();
  return true;
}

void WindowScreen::Render(World& world) {
  if (letterboxed()) target_.Bind(screen_width_, screen_height_);
  // Device holds the size SyncScreenSize last set, which for a letterboxed screen is also the
  // target's size.
  renderer_.Render(world, Device::screenWidth(), Device::screenHeight());
}

void WindowScreen::WriteCaptures(World&) {
  int w = Device::screenWidth(), h = Device::screenHeight();
  // A letterboxed frame is read from the game's screen, without the bars.
  if (letterboxed()) target_.Bind(screen_width_, screen_height_);
  ScreenCapture::WritePending(w, h, renderer_.ReadPixels(w, h));
  GlRenderTarget::BindDefault();
}

void WindowScreen::Present() {
  if (letterboxed()) {
    int w = window_->drawableWidth(), h = window_->drawableHeight();
    GlRenderTarget::BindDefault();
    // A scissor box left on by drawing would cut both the clear and the blit. The clear is needed
    // each frame because the blit does not cover the bars.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, w, h);
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT);
    // GL counts rows from the bottom.
    target_.BlitToDefault(viewport_.x, h - viewport_.y - viewport_.height, viewport_.width,
                          viewport_.height);
  }
  window_->Swap();
}

}  // namespace engine
