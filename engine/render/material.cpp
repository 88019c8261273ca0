/*
 * Builds a material around a shared shader and takes over the shader's name; without a shader the
 * name stays empty.
 */
#include "engine/render/material.h"

#include <utility>

namespace engine {

Material::Material(std::shared_ptr<Shader> s) : shader(std::move(s)) {
  if (shader) name = shader->name();
}

}  // namespace engine
