/*
 * Feeds hand-built SDL events to SdlInput and checks what comes out of Input. Events go in through
 * HandleEvent(), Input::Sample() turns them into a frame's state, and the tests read that state
 * with positions counted from the bottom left. Input is shared between tests and keeps a pointer
 * to a local SdlInput, so the tests that install one reset Input before they start and again
 * before the local goes away.
 */
#include "engine/input/sdl_input.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace engine {
namespace {

// The event is zeroed and then filled as SDL would for the left button, with y counted down from
// the top of the window. SDL's left button is the game's button 0.
SDL_Event MouseButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Zeroing leaves the repeat field at 0, so a key down built here is a first press and not an
// auto-repeat.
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
  // The top row 0 becomes 960 - 1 - 0 = 959, and below the bottom row 959 becomes 0.
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 959, 0));
  sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 100, 959));
  Input::Sample();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 0, 0));
  Input::Reset();
}

TEST(SdlInput, AClickShorterThanAFrameIsHeldForOneFrame) {
  Input::Reset();
  SdlInput sdl;
  sdl.SetWindowSize(540, 960);
  Input::SetBackend(&sdl);
  sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
  sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 12, 10));
  // The release is kept back for the next Sample(); passed on at once, it would leave the button
  // never held for code that looks once a frame.
  Input::Sample();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0)) << "held for the frame";
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  Input::Sample();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // The release brings its own position when it comes: x 12, y 960 - 1 - 10 = 949.
  EXPECT_EQ(Input::mousePosition(), Vector3(12, 949, 0));
  // Two such clicks in one frame: the first one's release comes between them.
  for (int i = 0; i < 2; ++i) {
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 10, 10));
  }
  // Four events in one frame read as held now, released in the next and idle in the third, so no
  // press is left stuck.
  Input::Sample();
  EXPECT_TRUE(Input::GetMouseButton(0));
  Input::Sample();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Input::Sample();
  EXPECT_FALSE(Input::GetMouseButton(0));
  // A press and a release in different frames are passed on as they come.
  sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
  Input::Sample();
  // The press has already had its frame, so this release shows at the very next Sample().
  sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 10, 10));
  Input::Sample();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Input::Reset();
}

// The game's screen shown in part of a larger window: positions are the game's pixels.
TEST(SdlInput, LetterboxedPointerIsInTheGamesPixels) {
  Input::Reset();
  SdlInput sdl;
  sdl.SetWindowSize(1000, 800);
  // The 450 wide picture is centred in 1000, hence the left edge at (1000 - 450) / 2 = 275, and a
  // window pixel is 540 / 450 = 1.2 game pixels.
  sdl.SetViewport(275, 0, 450, 800, 540, 960);
  Input::SetBackend(&sdl);
  sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 275, 799));
  Input::Sample();
  EXPECT_EQ(Input::mousePosition(), Vector3(0, 0, 0));
  sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 500, 0));
  Input::Sample();
  // x is (500 - 275) * 1.2 = 270, and y is (800 - 1 - 0) * 1.2 = 958.8.
  EXPECT_NEAR(Input::mousePosition().x, 270, 1e-3);
  EXPECT_NEAR(Input::mousePosition().y, 958.8f, 1e-3);
  Input::Reset();
}

// A drawable three times as dense as the window (a page on a phone): mouse events come in
// window points and land on the same game pixels as before.
TEST(SdlInput, PointsOfADenserDrawableAreScaledToItsPixels) {
  Input::Reset();
  SdlInput sdl;
  sdl.SetWindowSize(3000, 2400);
  sdl.SetViewport(825, 0, 1350, 2400, 540, 960);
  // Points are scaled to drawable pixels before y is flipped: y 0 gives (2400 - 1) * 0.4 = 959.6,
  // while flipping in points first would give 958.8.
  sdl.SetPointScale(3);
  Input::SetBackend(&sdl);
  sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 275, 0));
  Input::Sample();
  EXPECT_NEAR(Input::mousePosition().x, 0, 1e-3);
  EXPECT_NEAR(Input::mousePosition().y, 959.6f, 1e-3);
  sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 500, 400));
  Input::Sample();
  EXPECT_NEAR(Input::mousePosition().x, 270, 1e-3);
  // Point 400 is pixel 1200, so y is (2399 - 1200) * 0.4 = 479.6.
  EXPECT_NEAR(Input::mousePosition().y, 479.6f, 1e-3);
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
  // Two SDL keys may share one game key, and a key without a match gives None. The code is printed
  // to tell the cases apart.
  for (const Case& c : cases) EXPECT_EQ(SdlInput::Translate(c.sym), c.key) << c.sym;

  Input::Reset();
  SdlInput sdl;
  Input::SetBackend(&sdl);
  sdl.HandleEvent(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  // A key tap is not stretched as a click is: its release shows in the same frame.
  sdl.HandleEvent(Key(SDL_KEYUP, SDLK_ESCAPE));
  Input::Sample();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  Input::Reset();
}

}  // namespace
}  // namespace engine
