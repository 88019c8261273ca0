/*
 * Hooks UIAtlas::Load into the resource system under "atlas.json"; a failed load yields a null
 * pointer.
 */
#include "engine/ui/ui_atlas_loader.h"

#include "engine/resources/resources.h"
#include "engine/ui/ui_atlas.h"

namespace engine {

void RegisterUiAtlasLoader() {
  Resources::RegisterLoader<UIAtlas>("atlas.json",
                                     [](const std::string& f) { return UIAtlas::Load(f); });
}

}  // namespace engine
