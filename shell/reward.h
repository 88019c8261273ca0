// The offer to watch a rewarded video, opened from the reward icon. Yes starts the video and
// closes the offer at once; the reward itself comes with the videoAdPlayed callback.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_sprite.h"

class Manager;

class Reward : public engine::Component {
 public:
  engine::Ref<Manager> manager;
  engine::Ref<engine::UISprite> yes_sprite;
  engine::Ref<engine::UISprite> no_sprite;

  // Sets the art of the two buttons for the language.
  void Start() override;
  void Open(Manager* m);
  // Plays the video, then back to the main screen.
  void OnClickYes();
  // Logs "NO", then back to the main screen.
  void OnClickNo();
};
