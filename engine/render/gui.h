// Immediate-mode overlay labels, recorded while components run OnGUI and drawn by the
// renderer over the frame. The renderer clears the list when it starts a frame, so after a
// frame the list holds the labels of that frame's OnGUI pass.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/math/rect.h"

namespace engine {

struct GuiLabel {
  Rect position;  // pixels, origin top-left as overlays use
  std::string text;
};

class GUI {
 public:
  static void Label(Rect position, std::string_view text);
  static std::span<const GuiLabel> labels();
  // Starts a new overlay; the storage of earlier labels is reused.
  static void BeginFrame();
};

}  // namespace engine
