/*
 * Drives a World from an SDL window: each RunOneFrame polls events, measures the elapsed time,
 * steps the world and presents the result. The world calls back into SampleInput and Render during
 * RunFrame, because Start registers the host as its hooks. When letterboxed, drawing goes to an
 * offscreen target of fixed size, which Present copies into a centred viewport; otherwise it goes
 * straight to the window. Start must succeed before frames can run, as PollEvents returns false
 * without a world.
 */
#include "engine/host/desktop_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/mixer_audio.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/host/application.h"
#include "engine/host/driver_allocations.h"
#include "engine/host/screen_capture.h"
#include "engine/input/input.h"
#include "engine/render/gl/gl_api.h"
#include "engine/ui/ui_camera.h"

namespace engine {

// Unhooks the world and the input first, so neither calls a host that is gone; a backend set by
// someone else stays. Members are destroyed after this body, so the GL context is made current for
// their cleanup.
DesktopHost::~DesktopHost() {
  if (world_) world_->SetHooks(nullptr);
  if (Input::backend() == &input_) Input::SetBackend(nullptr);
  Audio::Reset();  // closes the mixer before SDL goes
  if (window_) window_->MakeCurrent();
}

bool DesktopHost::Start(World& world, const Options& options) {
  window_ = GlWindow::Open(options.window);
  if (!window_) return false;
  {
    DriverAllocations driver_allocations;
    if (!renderer_.Init(&GlWindow::GetProcAddress)) return false;
    renderer_.WarmUp();
  }
  // The overlay captures this, as the hooks and input backend below also point into the host, so
  // it must stay at one address.
  renderer_.SetOverlay([this](int w, int h) { gui_.Draw(renderer_, w, h); });
  if (options.sound) {
    // No mixer is not fatal: the game starts with the audio backend it had.
    if (auto mixer = MixerAudio::Open()) Audio::SetBackend(std::move(mixer));
  }
  screen_width_ = options.screen_width;
  screen_height_ = options.screen_height;
  if (letterboxed() && !target_.Bind(screen_width_, screen_height_)) {
    Log::Error("render: no offscreen framebuffer of " + std::to_string(screen_width_) + "x" +
               std::to_string(screen_height_));
    return false;
  }
  GlRenderTarget::BindDefault();
  // Set only after the steps that can fail, so a failed Start leaves the world without hooks.
  world_ = &world;
  world.SetHooks(this);
  Input::SetBackend(&input_);
  Device::SetGraphicsShaderLevel(30);
  SyncScreenSize();
  last_counter_ = SDL_GetPerformanceCounter();
  return true;
}

// Largest centred rectangle with the screen's proportions. An 800x600 screen in a 1000x1001 window
// scales by min(1.25, 1.668) to 1000x750 at x 0, y 125; the odd spare row falls below. The clamp
// keeps at least one pixel when rounding gives 0.
DesktopHost::Viewport DesktopHost::FitViewport(int window_width, int window_height,
                                               int screen_width, int screen_height) {
  Viewport v;
  if (window_width <= 0 || window_height <= 0 || screen_width <= 0 || screen_height <= 0) return v;
  double scale = std::min(static_cast<double>(window_width) / screen_width,
                          static_cast<double>(window_height) / screen_height);
  v.width = std::clamp(static_cast<int>(std::lround(screen_width * scale)), 1, window_width);
  v.height = std::clamp(static_cast<int>(std::lround(screen_height * scale)), 1, window_height);
  v.x = (window_width - v.width) / 2;
  v.y = (window_height - v.height) / 2;
  return v;
}

void DesktopHost::SyncScreenSize() {
  int w = window_->drawableWidth(), h = window_->drawableHeight();
  // With no drawable area, the last good sizes stay in force.
  if (w <= 0 || h <= 0) return;
  input_.SetWindowSize(w, h);
  if (!letterboxed()) {
    viewport_ = {0, 0, w, h};
    Device::SetScreenSize(w, h);
    return;
  }
  viewport_ = FitViewport(w, h, screen_width_, screen_height_);
  Device::SetScreenSize(screen_width_, screen_height_);
  input_.SetViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height, screen_width_,
                     screen_height_);
}

bool DesktopHost::PollEvents() {
  if (!world_ || Application::quitRequested()) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      Application::Quit();
      // The queue is still drained after a quit; the check below the loop then ends the run.
      continue;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      SyncScreenSize();
      continue;
    }
    input_.HandleEvent(e);
  }
  if (Application::quitRequested()) return false;
  // Also catches a size change that came without an event, before the frame uses the size.
  SyncScreenSize();
  return true;
}

void DesktopHost::Step(float dt) {
  world_->RunFrame(dt);
  // Read after the frame is drawn but before Present swaps, since the back buffer's content is
  // undefined after a swap.
  if (ScreenCapture::HasPending()) {
    int w = Device::screenWidth(), h = Device::screenHeight();
    // A letterboxed frame is read from the game's screen, without the bars.
    if (letterboxed()) target_.Bind(screen_width_, screen_height_);
    ScreenCapture::WritePending(w, h, renderer_.ReadPixels(w, h));
    GlRenderTarget::BindDefault();
  }
}

void DesktopHost::Present() {
  if (letterboxed()) {
    int w = window_->drawableWidth(), h = window_->drawableHeight();
    GlRenderTarget::BindDefault();
    // A scissor left on by drawing would limit the clear and leave old pixels in the bars.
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

bool DesktopHost::RunOneFrame() {
  if (!PollEvents()) return false;
  std::uint64_t now = SDL_GetPerformanceCounter();
  double dt = static_cast<double>(now - last_counter_) / SDL_GetPerformanceFrequency();
  last_counter_ = now;
  // A stall (a dragged window, a breakpoint) is not replayed as one huge step.
  dt = std::clamp(dt, 0.001, 0.1);
  Step(static_cast<float>(dt));
  Present();
  return !Application::quitRequested();
}

void DesktopHost::Run() {
  while (RunOneFrame()) {
  }
}

void DesktopHost::SampleInput() {
  Input::Sample();
  if (world_) UICamera::ProcessInput(*world_);
}

void DesktopHost::Render(World& world) {
  if (letterboxed()) target_.Bind(screen_width_, screen_height_);
  renderer_.Render(world, Device::screenWidth(), Device::screenHeight());
  // Runs while the frame's target is still bound, before Present copies or swaps it.
  if (after_render_) after_render_(world);
}

}  // namespace engine
