#include "engine/input/sdl_input.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace engine {
namespace {

SDL_Event MouseButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  return e;
}

TEST(SdlInput, MouseIsThePointerWithTheOriginBottomLeft) {
  Input::Reset();
  SdlInput sdl;
  sdl.SetWindowSize(540, 960);
  Input::SetBackend(&sdl);
  EXPECT_TRUE(sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 0)));
  Input::Sample();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 959, 0));
  sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 100, 959));
  Input::Sample();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 0, 0));
  Input::Reset();
}

TEST(SdlInput, BackAndMenuKeys) {
  struct Case {
    SDL_Keycode sym;
    KeyCode key;
  } cases[] = {{SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape},
               {SDLK_MENU, KeyCode::Menu},     {SDLK_APPLICATION, KeyCode::Menu},
               {SDLK_h, KeyCode::H},           {SDLK_KP_PLUS, KeyCode::KeypadPlus},
               {SDLK_F12, KeyCode::None}};
  for (const Case& c : cases) EXPECT_EQ(SdlInput::Translate(c.sym), c.key) << c.sym;

  Input::Reset();
  SdlInput sdl;
  Input::SetBackend(&sdl);
  sdl.HandleEvent(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  sdl.HandleEvent(Key(SDL_KEYUP, SDLK_ESCAPE));
  Input::Sample();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  Input::Reset();
}

}  // namespace
}  // namespace engine
