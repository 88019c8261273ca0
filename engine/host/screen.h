// Where the frame driver's frames go: nowhere (headless), an offscreen framebuffer, a window.
#pragma once

namespace engine {

class World;

class Screen {
 public:
  virtual ~Screen() = default;
  // Takes what came since the last display frame: the window's input, resizes and closing.
  // False once the player closed it.
  virtual bool Poll() { return true; }
  // Draws the frame (its step 6).
  virtual void Render(World& world) = 0;
  // Writes the screen captures a frame asked for, once it has run all its steps.
  virtual void WriteCaptures(World& world) = 0;
  // Shows what was drawn last.
  virtual void Present() {}
};

}  // namespace engine
