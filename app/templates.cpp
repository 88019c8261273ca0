/*
 * Binds template paths to their builder functions, leaving the dialogs and the other screens to
 * their own registration functions.
 */
#include "app/templates.h"

#include "app/templates/dialog_templates.h"
#include "app/templates/screen_templates.h"
#include "engine/resources/resources.h"
#include "shell/web_mediator.h"

void RegisterTemplates() {
  engine::Templates::Register(WebMediator::WebMediatorPath, WebMediator::BuildTemplate);
  dialog_templates::Register();
  RegisterScreenTemplates();
}
