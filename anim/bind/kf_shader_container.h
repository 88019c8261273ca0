// A scene component that only holds shader references (keeps them loaded); nothing reads it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/shader.h"

class KfShaderContainer : public engine::Component {
 public:
  std::vector<std::shared_ptr<engine::Shader>> _shaders;
};
