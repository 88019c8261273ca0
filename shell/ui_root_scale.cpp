/*
 * Sets the UI root's virtual height from the shape of the screen. Awake finds the root on the same
 * object, and each Update recomputes the height, so a changed screen size is picked up. The ratio
 * method reads the height stored in the root, so it follows what Update last wrote.
 */
#include "shell/ui_root_scale.h"

#include <climits>
#include <cstdint>

#include "engine/core/device.h"
#include "engine/core/game_object.h"

float UIRootScale::ratio() const {
  const engine::UIRoot* root = uiRoot_.get();
  if (!root) return 1.0f;
  return static_cast<float>(engine::Device::screenHeight()) /
         static_cast<float>(root->manualHeight);
}

int UIRootScale::VirtualHeight(int manual_width, int manual_height, int screen_width,
                               int screen_height) {
  if (manual_width <= 0 || manual_height <= 0 || screen_width <= 0 || screen_height <= 0)
    return manual_height;
  // The products in integers (wide enough for any screen), the quotient in floating point.
  std::int64_t num = static_cast<std::int64_t>(manual_width) * screen_height;
  std::int64_t den = static_cast<std::int64_t>(manual_height) * screen_width;
  // Above 1 when the screen is narrower than the design. For 1280x720 on a 1024x768 screen, r is
  // 983040 / 737280 = 1.333, so the height becomes 960 and the virtual width stays 1280.
  float r = static_cast<float>(num) / static_cast<float>(den);
  if (r > 1) return static_cast<int>(static_cast<float>(manual_height) * r);
  return manual_height;
}

void UIRootScale::Awake() {
  if (engine::UIRoot* root = gameObject().GetComponent<engine::UIRoot>())
    uiRoot_ = root->SelfRef<engine::UIRoot>();
}

void UIRootScale::Update() {
  engine::UIRoot* root = uiRoot_.get();
  if (!root || manualWidth <= 0 || manualHeight <= 0) return;
  int height = VirtualHeight(manualWidth, manualHeight, engine::Device::screenWidth(),
                             engine::Device::screenHeight());
  if (root->scalingStyle != engine::UIRoot::Scaling::FixedSize)
    root->scalingStyle = engine::UIRoot::Scaling::FixedSize;
  if (root->manualHeight != height) root->manualHeight = height;
  if (root->minimumHeight >= 2) root->minimumHeight = 1;
  if (root->maximumHeight != INT_MAX) root->maximumHeight = INT_MAX;
}
