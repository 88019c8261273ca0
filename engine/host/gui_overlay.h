// Draws the immediate-mode labels of the last OnGUI pass (GUI::labels()) over the frame, as
// white text at their pixel rectangles (origin top-left). Its objects live in a world of their
// own, so no scene sees them. Hosts hook it into the GL renderer's overlay step.
#pragma once

#include <memory>
#include <vector>

namespace engine {

class Camera;
class GlRenderer;
class TextMesh;
class World;

class GuiOverlay {
 public:
  GuiOverlay();
  ~GuiOverlay();
  GuiOverlay(const GuiOverlay&) = delete;
  GuiOverlay& operator=(const GuiOverlay&) = delete;

  // Draws the labels through the renderer; nothing when there are none.
  void Draw(GlRenderer& renderer, int width, int height);
  // Label texts in use after the last Draw (tests).
  int shownCount() const { return shown_; }

 private:
  std::unique_ptr<World> world_;
  Camera* camera_ = nullptr;
  std::vector<TextMesh*> texts_;
  int shown_ = 0;
};

}  // namespace engine
