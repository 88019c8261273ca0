// Keeps the UI root at a fixed virtual size: the virtual height is manualHeight on screens at
// least as wide as manualWidth:manualHeight, and taller on narrower ones, so the virtual width
// never drops below manualWidth.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_root.h"

class UIRootScale : public engine::Component {
 public:
  int manualWidth = 1280;
  int manualHeight = 720;
  engine::Ref<engine::UIRoot> uiRoot_;  // the UI root on the same object

  // Screen height in pixels / the UI root's manual height; 1 without a UI root.
  float ratio() const;
  // The virtual height for a screen (manualHeight when the sizes are not positive).
  static int VirtualHeight(int manual_width, int manual_height, int screen_width,
                           int screen_height);

  void Awake() override;
  void Update() override;
};
