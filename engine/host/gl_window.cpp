#include "engine/host/gl_window.h"

#include <SDL2/SDL.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// Starts SDL's video on the wanted driver. The desktop takes SDL's choice (or
// SDL_VIDEODRIVER); offscreen always takes the offscreen driver.
bool StartVideo(bool offscreen, std::string* error) {
  const char* current = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  if (current && (!offscreen || SDL_strcmp(current, "offscreen") == 0)) return true;
  if (current) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::Open(const Options& o) {
  std::string error;
  if (!StartVideo(o.offscreen, &error)) {
    Log::Error("window: " + error);
    return nullptr;
  }
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  // No high-DPI drawable: window points and pixels stay the same, as the input expects.
  Uint32 flags = SDL_WINDOW_OPENGL;
  flags |= o.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (o.resizable && !o.offscreen) flags |= SDL_WINDOW_RESIZABLE;
  std::unique_ptr<GlWindow> w(new GlWindow());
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
  if (!o.offscreen && o.vsync) SDL_GL_SetSwapInterval(1);
  return w;
}

GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
}

void GlWindow::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

void GlWindow::Swap() { SDL_GL_SwapWindow(window_); }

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

void* GlWindow::GetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace engine
