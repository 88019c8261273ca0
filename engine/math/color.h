// Colours: floats 0..1 (Color) and bytes (Color32).
#pragma once

#include <cstdint>

namespace engine {

// Keeps colours as floats for arithmetic and as bytes, with a conversion from bytes to floats. A
// default Color is fully transparent, while one built from three numbers is opaque. Multiplying
// works channel by channel, alpha included, and does not clamp: alpha 0.5 times 0.5 gives 0.25.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
      : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color32&) const = default;
  // Dividing by 255, not 256, makes a full byte exactly 1; 51 gives 0.2.
  constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

}  // namespace engine
