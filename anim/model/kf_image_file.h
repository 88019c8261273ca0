// One image of an animation: its texture, a prepared material per shader type and its size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "anim/model/kf_shader_manager.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

class KfImageFile {
 public:
  std::string path;
  std::shared_ptr<engine::Texture> texture;
  // Indexed by KfShaderManager::ToSerial; empty when absent.
  std::vector<std::shared_ptr<engine::Material>> materials;
  // Texture size in pixels.
  int32_t width = 0;
  int32_t height = 0;
  int32_t bpp = 0;

  // The material for shader type t; absent when the table is absent or too short.
  std::shared_ptr<engine::Material> GetMaterial(KfShaderType t) const;

  // Fills materials with one new material per shader type without the material-colour bit
  // (serials 0..24): the shader KfShaderManager::Get(t) (may be absent) and this texture.
  void PrepareMaterials();

  // Shared placeholder: path "INVALID", 8 x 8, 8 bpp, no texture, no materials.
  static const std::shared_ptr<const KfImageFile>& invalidInstance();
};
