/*
 * Packs blend operations into a shader type, spells the shader name of a type and keeps a static
 * table of the shaders found under those names. Get fills the table through Initialize on first
 * use, so callers need no set-up call of their own.
 */
#include "anim/bind/kf_shader_manager.h"

#include "engine/core/log.h"

namespace {

int32_t I(KfShaderType t) {
  return static_cast<int32_t>(t);
}

}  // namespace

// Each operation gets its own bit field: colour 2, alpha 3 and material colour 1 give 2 + 48 + 256
// = 306.
KfShaderType KfShaderManager::EnumToType(KfColorBlendOperation color, KfAlphaBlendOperation alpha,
                                         KfMaterialColorBlendOperation matColor) {
  return static_cast<KfShaderType>(static_cast<int32_t>(color) |
                                   (static_cast<int32_t>(alpha) << 4) |
                                   (static_cast<int32_t>(matColor) << 8));
}

std::string KfShaderManager::ShaderName(KfShaderType t) {
  const int32_t v = I(t);
  const int32_t c = v & 15;
  const int32_t a = (v >> 4) & 15;
  const int32_t m = (v >> 8) & 1;
  // Besides bits outside Mask, this refuses 5 to 15, which fit a four-bit field but lie past the
  // five operations: type 0x05 gives an empty name.
  if ((v & ~I(KfShaderType::Mask)) != 0 || c > 4 || a > 4) return {};
  std::string name = "Kf/";
  name += KfEnumName(static_cast<KfColorBlendOperation>(c));
  name += "Color";
  name += KfEnumName(static_cast<KfAlphaBlendOperation>(a));
  name += "Alpha";
  if (m == 1) {
    name += KfEnumName(KfMaterialColorBlendOperation::Mul);
    name += "MatCol";
  }
  return name;
}

std::vector<std::string> KfShaderManager::AllShaderNames() {
  std::vector<std::string> names;
  for (int32_t c = 0; c < 5; ++c)
    for (int32_t a = 0; a < 5; ++a)
      for (int32_t m = 0; m < 2; ++m)
        names.push_back(ShaderName(static_cast<KfShaderType>(c | (a << 4) | (m * 256))));
  return names;
}

void KfShaderManager::Initialize() {
  if (_initialized) return;
  for (int32_t c = 0; c < 5; ++c) {
    for (int32_t a = 0; a < 5; ++a) {
      for (int32_t m = 0; m < 2; ++m) {
        const auto type = static_cast<KfShaderType>(c | (a << 4) | (m * 256));
        const std::string name = ShaderName(type);
        std::shared_ptr<engine::Shader> shader = engine::Shader::Find(name);
        if (!shader) engine::Log::Error("not found shader!!: " + name);
        // A shader that was not found still gets an entry, holding null.
        _shaderList[type] = std::move(shader);
      }
    }
  }
  // Never repeated, even for shaders that were not found.
  _initialized = true;
}

std::shared_ptr<engine::Shader> KfShaderManager::Get(KfShaderType t, bool unified) {
  if (!_initialized) Initialize();
  if (unified) {
    // The shift drops the colour, so 0x30 and 0x32 share slot 3. With the material bit set the
    // slot is at least 16, past the end of the list, and the result is null.
    const int32_t slot = I(t) >> 4;
    if (slot < 0 || slot >= static_cast<int32_t>(_unifiedShaderList.size())) return nullptr;
    return _unifiedShaderList[static_cast<size_t>(slot)];
  }
  auto it = _shaderList.find(t);
  return it == _shaderList.end() ? nullptr : it->second;
}
