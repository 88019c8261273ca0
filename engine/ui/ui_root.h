// The UI root: the top of a UI tree. It scales itself so that one local unit of its children
// is one virtual pixel and the UI camera (orthographic size 1) shows activeHeight() virtual
// pixels from bottom to top.
#pragma once

#include <climits>

#include "engine/core/component.h"

namespace engine {

class UIRoot : public Component {
 public:
  enum class Scaling {
    PixelPerfect,        // virtual height = screen height, kept within minimum..maximum
    FixedSize,           // virtual height = manualHeight whatever the screen
    FixedSizeOnMobiles,  // FixedSize on phones, PixelPerfect elsewhere
  };

  Scaling scalingStyle = Scaling::PixelPerfect;
  int manualHeight = 720;
  int minimumHeight = 320;
  int maximumHeight = 1536;

  // The virtual height the UI is laid out in, at the current screen size.
  int activeHeight() const;
  // Screen pixels per virtual pixel.
  float pixelSizeAdjustment() const;
  // Sets the root's scale for the current settings and screen (done each frame).
  void UpdateScale();

  void Awake() override { UpdateScale(); }
  void Update() override { UpdateScale(); }
};

}  // namespace engine
