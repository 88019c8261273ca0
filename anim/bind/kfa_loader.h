// Loading .kfa assets as engine resources, with textures and materials.
#pragma once

#include <memory>
#include <string>

#include "anim/model/kf_animation.h"

// Reads a .kfa file (ReadKfaFile) and gives each image its texture, loaded from the PNG at the
// image's path beside the asset, and its material table (one material per shader serial). The
// PNG must have the size the image was imported with; its header is checked before anything is
// decoded. Assets whose images name the same unchanged PNG share one texture while any of them
// lives. A PNG that cannot be loaded or has another size leaves that image without texture
// (error lines naming the file and the asset); the asset is still returned. Absent when the
// .kfa itself is faulty.
std::shared_ptr<KfAnimation> LoadKfaAsset(const std::string& path);

// Registers LoadKfaAsset with engine::Resources for the extension "kfa", so that
// Load<KfAnimation>("kfpj/Export/assets/g_1_walk_run_kfa") reads
// <asset root>/kfpj/Export/assets/g_1_walk_run_kfa.kfa. Call once at start-up (again after
// engine::Resources::Reset).
void RegisterKfaLoader();
