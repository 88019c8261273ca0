/*
 * Works out the virtual height from the settings and the screen, and scales the root to fit it. A
 * camera of orthographic size 1 sees 2 world units from bottom to top, hence the scale of 2 /
 * activeHeight().
 */
#include "engine/ui/ui_root.h"

#include <algorithm>

#include "engine/core/device.h"
#include "engine/core/transform.h"

namespace engine {

int UIRoot::activeHeight() const {
  Scaling style = scalingStyle;
  if (style == Scaling::FixedSizeOnMobiles)
    style = Device::platform() == RuntimePlatform::Android ||
                    Device::platform() == RuntimePlatform::IPhonePlayer
                ? Scaling::FixedSize
                : Scaling::PixelPerfect;
  // The floor of 2 keeps the divisions by this height away from zero.
  if (style == Scaling::FixedSize) return std::max(manualHeight, 2);
  int lo = std::max(minimumHeight, 2);
  // Raised to at least lo, since std::clamp is undefined when the bounds cross.
  int hi = std::max(maximumHeight, lo);
  return std::clamp(Device::screenHeight(), lo, hi);
}

float UIRoot::pixelSizeAdjustment() const {
  // A 1080-pixel screen with a virtual height of 720 gives 1.5.
  return static_cast<float>(Device::screenHeight()) / static_cast<float>(activeHeight());
}

void UIRoot::UpdateScale() {
  float s = 2.0f / static_cast<float>(activeHeight());
  Vector3 want{s, s, s};
  if (!(transform().localScale == want)) transform().localScale = want;
}

}  // namespace engine
