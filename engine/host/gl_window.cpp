#include "engine/host/gl_window.h"

#include <SDL2/SDL.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include "engine/core/log.h"
#include "engine/host/driver_allocations.h"

namespace engine {
namespace {

// Takes one reference on SDL's video (released by the window's destructor). Offscreen asks
// for the offscreen driver when video is not running yet; a video already running serves as
// it is (a hidden window there works as well).
bool StartVideo(bool offscreen, std::string* error) {
  bool hinted = offscreen && !SDL_WasInit(SDL_INIT_VIDEO);
  if (hinted) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!ok) *error = std::string("SDL video: ") + SDL_GetError();
  // Later desktop windows take the driver the environment names again.
  if (hinted) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return ok;
}

// Keeps the GL driver's libraries loaded until the process ends. Unloaded at exit, they leave
// allocations behind that the leak checker of sanitizer builds reports as lost; loaded, their
// memory stays reachable. Only libraries that are already loaded are touched.
void PinDriverLibraries() {
#ifndef __EMSCRIPTEN__
  for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0"})
    dlopen(lib, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::Open(const Options& o) {
  std::unique_ptr<GlWindow> w(new GlWindow());
  DriverAllocations driver_allocations;
  std::string error;
  if (!StartVideo(o.offscreen, &error)) {
    Log::Error("window: " + error);
    return nullptr;
  }
  w->video_ref_ = true;
  SDL_GL_ResetAttributes();
#ifdef __EMSCRIPTEN__
  // In a page: OpenGL ES 3.0, which is WebGL 2.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  // No high-DPI drawable: window points and pixels stay the same, as the input expects.
  Uint32 flags = SDL_WINDOW_OPENGL;
  flags |= o.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (o.resizable && !o.offscreen) flags |= SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
  // A page draws at the screen's own density: the canvas has a pixel for each device pixel.
  flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  w->offscreen_ = o.offscreen;
  w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                o.width > 0 ? o.width : 540, o.height > 0 ? o.height : 960, flags);
  if (!w->window_) {
    Log::Error(std::string("window: cannot create the window: ") + SDL_GetError());
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    Log::Error(std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  PinDriverLibraries();
  if (!o.offscreen && o.vsync) SDL_GL_SetSwapInterval(1);
  return w;
}

GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  // The last window shuts SDL's video down, and with it the GL driver.
  if (video_ref_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlWindow::MakeCurrent() {
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void GlWindow::Swap() {
  SDL_GL_SwapWindow(window_);
}

int GlWindow::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int GlWindow::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void GlWindow::SetSize(int width, int height) {
  if (width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

void* GlWindow::GetProcAddress(const char* name) {
  return SDL_GL_GetProcAddress(name);
}

}  // namespace engine
