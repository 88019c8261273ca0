// Shader selection: the colour blend, alpha blend and material-colour bit packed into one
// shader type, and the table of the 50 "Kf/..." shaders looked up once by name.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "anim/model/kf_enums.h"
#include "engine/render/shader.h"

// Bits 0-3 colour operation, 4-7 alpha operation, bit 8 material colour.
enum class KfShaderType : int32_t {
  NonColor = 0,
  MixColor = 1,
  MulColor = 2,
  AddColor = 3,
  SubColor = 4,
  ColorMask = 15,
  AlphaShift = 4,
  NonAlpha = 0,
  MixAlpha = 16,
  MulAlpha = 32,
  AddAlpha = 48,
  SubAlpha = 64,
  AlphaMask = 240,
  MatColShift = 8,
  NonMatColor = 0,
  MulMatColor = 256,
  Mask = 511,
  Num = 50,
};

constexpr KfShaderType operator|(KfShaderType a, KfShaderType b) {
  return static_cast<KfShaderType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr KfShaderType operator&(KfShaderType a, KfShaderType b) {
  return static_cast<KfShaderType>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}

// A setting for unified shaders; nothing consults it.
enum class UseUnifiedShaderEnum : int32_t { Default = 0, Yes = 1, No = 2 };

class KfShaderManager {
 public:
  // color | (alpha << 4) | (matColor << 8).
  static KfShaderType EnumToType(KfColorBlendOperation color, KfAlphaBlendOperation alpha,
                                 KfMaterialColorBlendOperation matColor);
  // Index into an image's material table: colour op + 5 * alpha op (0..24) for a type
  // without the material-colour bit; 25..49 in the same order for a type with it.
  static int32_t ToSerial(KfShaderType t);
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

  // Forgets the table so the next Get looks the shaders up again (a restart in one process).
  static void Reset();

  static inline std::map<KfShaderType, std::shared_ptr<engine::Shader>> _shaderList;
  static inline std::array<std::shared_ptr<engine::Shader>, 5> _unifiedShaderList;
  static inline bool _initialized = false;
};
