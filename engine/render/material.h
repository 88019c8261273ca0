// A material: a shader, a main texture and a colour. Copies are new materials.
#pragma once

#include <memory>
#include <string>

#include "engine/math/color.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

class Material {
 public:
  Material() = default;
  Material(std::shared_ptr<Shader> shader, std::shared_ptr<Texture> mainTexture)
      : shader(std::move(shader)), mainTexture(std::move(mainTexture)) {}
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;
  virtual ~Material() = default;

  std::shared_ptr<Shader> shader;
  std::shared_ptr<Texture> mainTexture;
  Color color{1, 1, 1, 1};
  std::string name;
};

}  // namespace engine
