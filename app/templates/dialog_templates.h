// The dialog screens made in code: "prefab/Reward", "prefab/Query" and "prefab/InfoView".
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace dialog_templates {

inline constexpr const char* kRewardPath = "prefab/Reward";
inline constexpr const char* kQueryPath = "prefab/Query";
inline constexpr const char* kInfoViewPath = "prefab/InfoView";

// Registers the three with engine::Templates.
void Register();

engine::GameObject* BuildReward(engine::World& w);
engine::GameObject* BuildQuery(engine::World& w);
engine::GameObject* BuildInfoView(engine::World& w);

}  // namespace dialog_templates
