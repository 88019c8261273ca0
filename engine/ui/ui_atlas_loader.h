// UI atlases as engine resources: Resources::Load<UIAtlas>("ui/icons") reads
// <asset root>/ui/icons.atlas.json and the PNG it names.
#pragma once

namespace engine {

// Call once at start-up (again after Resources::Reset).
void RegisterUiAtlasLoader();

}  // namespace engine
