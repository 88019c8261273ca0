#include "engine/host/desktop_host.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/audio/audio_backend.h"
#include "engine/audio/mixer_audio.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/host/driver_allocations.h"
#include "engine/host/files.h"
#include "engine/host/screen_capture.h"
#include "engine/input/input.h"
#include "engine/ui/ui_camera.h"

namespace engine {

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
  renderer_.SetOverlay([this](int w, int h) { gui_.Draw(renderer_, w, h); });
  if (options.sound) {
    if (auto mixer = MixerAudio::Open()) Audio::SetBackend(std::move(mixer));
  }
  world_ = &world;
  world.SetHooks(this);
  Input::SetBackend(&input_);
  Device::SetGraphicsShaderLevel(30);
  SyncScreenSize();
  last_counter_ = SDL_GetPerformanceCounter();
  return true;
}

void DesktopHost::SyncScreenSize() {
  int w = window_->drawableWidth(), h = window_->drawableHeight();
  if (w > 0 && h > 0) {
    Device::SetScreenSize(w, h);
    input_.SetWindowSize(w, h);
  }
}

void DesktopHost::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      Application::Quit();
      continue;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      SyncScreenSize();
      continue;
    }
    input_.HandleEvent(e);
  }
}

bool DesktopHost::RunOneFrame() {
  if (!world_ || Application::quitRequested()) return false;
  PollEvents();
  if (Application::quitRequested()) return false;
  SyncScreenSize();
  std::uint64_t now = SDL_GetPerformanceCounter();
  double dt = static_cast<double>(now - last_counter_) / SDL_GetPerformanceFrequency();
  last_counter_ = now;
  // A stall (a dragged window, a breakpoint) is not replayed as one huge step.
  dt = std::clamp(dt, 0.001, 0.1);
  world_->RunFrame(static_cast<float>(dt));
  if (ScreenCapture::HasPending()) {
    int w = Device::screenWidth(), h = Device::screenHeight();
    ScreenCapture::WritePending(w, h, renderer_.ReadPixels(w, h));
  }
  window_->Swap();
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
  renderer_.Render(world, Device::screenWidth(), Device::screenHeight());
  if (after_render_) after_render_(world);
}

}  // namespace engine
