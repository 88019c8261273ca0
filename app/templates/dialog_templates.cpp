/*
 * Ties each dialog's path constant to its builder, so that a dialog can be requested by path.
 */
#include "app/templates/dialog_templates.h"

#include "engine/resources/resources.h"

namespace dialog_templates {

void Register() {
  engine::Templates::Register(kRewardPath, BuildReward);
  engine::Templates::Register(kQueryPath, BuildQuery);
  engine::Templates::Register(kInfoViewPath, BuildInfoView);
}

}  // namespace dialog_templates
