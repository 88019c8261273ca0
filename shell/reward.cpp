/*
 * Handles the two buttons of the video offer. Both clicks return to the main screen through the
 * manager stored by Open, and without one they skip that step.
 */
#include "shell/reward.h"

#include "game/utils.h"
#include "shell/manager.h"
#include "shell/query.h"
#include "shell/web_mediator.h"

void Reward::Start() {
  const std::string suffix = Query::Suffix();
  if (engine::UISprite* s = yes_sprite.get()) s->spriteName = "b_yes" + suffix;
  if (engine::UISprite* s = no_sprite.get()) s->spriteName = "b_no" + suffix;
}

void Reward::Open(Manager* m) {
  manager = m ? m->SelfRef<Manager>() : engine::Ref<Manager>();
}

void Reward::OnClickYes() {
  WebMediator::PlayVideo();
  if (Manager* m = manager.get()) m->BackToMain();
}

void Reward::OnClickNo() {
  Utils::Log("NO");
  if (Manager* m = manager.get()) m->BackToMain();
}
