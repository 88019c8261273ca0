// A notice that answers the player for a moment over the screen: the photo was saved, the
// share was made. It pops in, stays, and fades within SECONDS; a new one takes its place.
// Only a picture: it takes no touches and nothing in the game reads it back.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_sprite.h"

class Notice : public engine::Component {
 public:
  static constexpr float SECONDS = 2.2f;  // from showing to gone
  static constexpr const char* PHOTO_SAVED = "notice_photo";
  static constexpr const char* SHARED = "notice_share";

  // The picture, on a child object shown only while a notice is up. Set in the scene.
  engine::Ref<engine::UISprite> face;

  // Shows the atlas sprite `base` in the player's language (base + the language prefix).
  void Show(const std::string& base);
  // Takes the notice down at once (before a screen capture, so it is not in the picture).
  void Hide();
  // True while a notice is up.
  bool showing() const { return age_ >= 0; }

  void Update() override;

 private:
  void Place() const;
  float age_ = -1;
};
