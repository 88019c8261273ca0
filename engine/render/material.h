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
  explicit Material(std::shared_ptr<Shader> shader) : shader(std::move(shader)) {}
  Material(std::shared_ptr<Shader> shader, std::shared_ptr<Texture> mainTexture)
      : shader(std::move(shader)), mainTexture(std::move(mainTexture)) {}
  // Copying gives an independent material: changing the copy leaves the original alone.
  // Shader and texture are shared, as they are assets.
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;
  virtual ~Material() = default;

  // A new material with the same settings (the runtime makes private copies per part).
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  std::shared_ptr<Shader> shader;
  std::shared_ptr<Texture> mainTexture;
  Color color{1, 1, 1, 1};
  std::string name;
};

}  // namespace engine
