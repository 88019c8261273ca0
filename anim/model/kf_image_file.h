// One image of an animation: its path and size, and the engine texture and per-shader-type
// materials it is drawn with. The record only refers to those engine objects; the binding
// (anim/bind) loads the texture and prepares the materials.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "anim/model/kf_shader_type.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

class KfImageFile {
 public:
  std::string path;
  std::shared_ptr<engine::Texture> texture;
  // Indexed by KfShaderSerial; empty when absent.
  std::vector<std::shared_ptr<engine::Material>> materials;
  // Texture size in pixels.
  int32_t width = 0;
  int32_t height = 0;
  int32_t bpp = 0;

  // The material for shader type t; absent when the table is absent or too short.
  std::shared_ptr<engine::Material> GetMaterial(KfShaderType t) const;

  // Shared placeholder: path "INVALID", 8 x 8, 8 bpp, no texture, no materials.
  static const std::shared_ptr<const KfImageFile>& invalidInstance();
};
