// Shader selection: the shader type of a blend (kf_shader_type.h), the names of the 50 "Kf/..."
// shaders and the table of them looked up once by name.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "anim/model/kf_enums.h"
#include "anim/model/kf_shader_type.h"
#include "engine/core/context.h"
#include "engine/render/shader.h"

// A setting for unified shaders; nothing consults it.
enum class UseUnifiedShaderEnum : int32_t { Default = 0, Yes = 1, No = 2 };

class KfShaderManager {
 public:
  // color | (alpha << 4) | (matColor << 8).
  static KfShaderType EnumToType(KfColorBlendOperation color, KfAlphaBlendOperation alpha,
                                 KfMaterialColorBlendOperation matColor);
  // Index into an image's material table (KfShaderSerial).
  static int32_t ToSerial(KfShaderType t) { return KfShaderSerial(t); }
  // "Kf/" + colour name + "Color" + alpha name + "Alpha" [+ "MulMatCol"]; empty for a type
  // outside the 50.
  static std::string ShaderName(KfShaderType t);
  // The 50 names in lookup order (colour outer, alpha, material variant inner).
  static std::vector<std::string> AllShaderNames();

  // Looks the 50 shaders up once through engine::Shader::Find; each missing one logs
  // "not found shader!!: " + name. Does nothing once done.
  static void Initialize();
  // The shader of type t (initialising first); absent when not in the table or not found.
  // With unified true, slot t >> 4 of the unified list, which this runtime never fills.
  static std::shared_ptr<engine::Shader> Get(KfShaderType t, bool unified = false);

  static inline std::map<KfShaderType, std::shared_ptr<engine::Shader>> _shaderList;
  static inline std::array<std::shared_ptr<engine::Shader>, 5> _unifiedShaderList;
  static inline bool _initialized = false;
};

// The shader table lives in the engine context, as the shaders it holds do.
struct KfShaderManagerStatics {
  decltype(KfShaderManager::_shaderList) _shaderList{};
  decltype(KfShaderManager::_unifiedShaderList) _unifiedShaderList{};
  decltype(KfShaderManager::_initialized) _initialized{};
  static void Swap(KfShaderManagerStatics& s) {
    using std::swap;
    swap(s._shaderList, KfShaderManager::_shaderList);
    swap(s._unifiedShaderList, KfShaderManager::_unifiedShaderList);
    swap(s._initialized, KfShaderManager::_initialized);
  }
};
inline const bool kKfShaderManagerStaticsBound =
    engine::Context::BindStatics<KfShaderManagerStatics>();
