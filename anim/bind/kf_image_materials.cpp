/*
 * Replaces an image's material table; the image's path and texture are read here, so they must be
 * set first.
 */
#include "anim/bind/kf_image_materials.h"

#include "anim/bind/kf_shader_manager.h"
#include "engine/render/material.h"

void KfPrepareMaterials(KfImageFile& image) {
  image.materials.assign(25, nullptr);
  for (int32_t a = 0; a < 5; ++a) {
    for (int32_t c = 0; c < 5; ++c) {
      const auto type = static_cast<KfShaderType>(c | (a << 4));
      auto m = std::make_shared<engine::Material>(KfShaderManager::Get(type), image.texture);
      m->name = image.path + ":" + KfShaderManager::ShaderName(type);
      // The serial picks the slot, so the order of the loops does not matter.
      image.materials[static_cast<size_t>(KfShaderManager::ToSerial(type))] = std::move(m);
    }
  }
}
