// The experience an absorption gives, drawn where it happened: a "+3" that rises over the
// creature and fades within a second. Only a picture; nothing in the game reads it back.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/ui/ui_sprite.h"

class ExpPopup : public engine::Component {
 public:
  // Up to this many show at once; a new one takes the place of the one shown longest.
  static constexpr int COUNT = 3;
  static constexpr float SECONDS = 1.0f;  // from showing to gone
  static constexpr float RISE = 0.7f;     // world units risen in that time
  static constexpr float ABOVE = 0.4f;    // world units above the point it starts from

  // The pictures, each on its own object under this one, at their own size in pixels: this
  // object's scale makes a pixel of the picture a pixel of the screen. Set in the scene.
  std::array<engine::Ref<engine::UISprite>, COUNT> figures;

  // Shows "+amount" (atlas sprite "gain_<amount>") rising from `where` (world units).
  void Show(int32_t amount, engine::Vector3 where);
  // Seconds the figure has shown, or a negative value while it is hidden.
  float Age(int i) const { return age_[static_cast<std::size_t>(i)]; }

  void Update() override;

 private:
  void Place(int i) const;
  std::array<float, COUNT> age_ = {-1, -1, -1};
  std::array<engine::Vector3, COUNT> from_{};
  std::string warned_;
};
