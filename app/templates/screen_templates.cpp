/*
 * Pairs two prefab paths with their builder functions, without calling either builder here.
 */
#include "app/templates/screen_templates.h"

#include "engine/resources/resources.h"

void RegisterScreenTemplates() {
  engine::Templates::Register("prefab/Ending", BuildEndingTemplate);
  engine::Templates::Register("prefab/Book", BuildBookTemplate);
}
