// The material table of an animation's image.
#pragma once

#include "anim/model/kf_image_file.h"

// Fills image.materials with one new material per shader type without the material-colour
// bit (serials 0..24), each named "<path>:<shader name>": the shader KfShaderManager::Get(t)
// (may be absent) and the image's texture.
void KfPrepareMaterials(KfImageFile& image);
