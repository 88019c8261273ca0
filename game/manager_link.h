// What the game asks of the scene manager that holds the main screen. The scene manager of
// the app shell derives from this, so the game reaches it without knowing the shell.
#pragma once

#include "engine/core/component.h"

class ManagerLink : public engine::Component {
 public:
  // Creates the ending screen and starts its sequence.
  virtual void StartEnding() = 0;
  // Hides the rewarded-video icon (the fifth icon of the main screen).
  virtual void HideRewardIcon() = 0;
  // Closes (destroys) the rewarded-video offer when one is open.
  virtual void CloseRewardDialog() = 0;
  // Asks the native host bridge to load a rewarded video; the answer comes as a callback.
  virtual void LoadVideo() = 0;
};
