// The shader type of a drawn part: its colour blend, alpha blend and material-colour bit packed
// into one value, and the serial that indexes an image's material table.
#pragma once

#include <cstdint>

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

// Index into an image's material table: colour op + 5 * alpha op (0..24) for a type without
// the material-colour bit; 25..49 in the same order for a type with it.
constexpr int32_t KfShaderSerial(KfShaderType t) {
  const int32_t v = static_cast<int32_t>(t);
  // The 25 material-colour variants follow the 25 plain types in the same order.
  const int32_t matColor = (v >> 8) & 1;
  return (v & 15) + 5 * ((v >> 4) & 15) + 25 * matColor;
}
