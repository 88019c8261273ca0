// The small records structured key values are built from: a byte colour, an integer point and
// an integer rectangle. Each interpolates component by component.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "anim/model/kf_value.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

class KfColorRef final : public KfInterpolatableOf<KfColorRef> {
 public:
  static constexpr const char* kClassName = "KfColorRef";

  uint8_t R = 0, G = 0, B = 0, A = 0;

  KfColorRef() = default;
  KfColorRef(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : R(r), G(g), B(b), A(a) {}
  KfColorRef(const KfColorRef&) = default;
  KfColorRef& operator=(const KfColorRef&) = default;

  // num new zero colours; none for num <= 0.
  static std::vector<KfColorRef> CreateArray(int32_t num);
  // Each channel / 255.
  explicit operator engine::Color() const {
    return engine::Color(R / 255.0f, G / 255.0f, B / 255.0f, A / 255.0f);
  }

  // Each channel by the byte interpolation, truncated, low 8 bits kept (no clamping).
  KfColorRef& Interpolate(const KfCurveParams& curve, float time, const KfColorRef& start,
                          const KfColorRef& end, int32_t startTime, int32_t endTime);

  using KfInterpolatableOf::Interpolate;

  std::string ToString() const override;
};

class KfPoint final : public KfInterpolatableOf<KfPoint> {
 public:
  static constexpr const char* kClassName = "KfPoint";

  int32_t X = 0, Y = 0;

  KfPoint() = default;
  KfPoint(int32_t x, int32_t y) : X(x), Y(y) {}
  KfPoint(const KfPoint&) = default;
  KfPoint& operator=(const KfPoint&) = default;

  static std::vector<KfPoint> CreateArray(int32_t num);
  // X and Y times s, truncated toward zero.
  void Scale(float s);

  // X and Y by the integer interpolation.
  KfPoint& Interpolate(const KfCurveParams& curve, float time, const KfPoint& start,
                       const KfPoint& end, int32_t startTime, int32_t endTime);

  using KfInterpolatableOf::Interpolate;

  std::string ToString() const override;
};

// Texture-pixel rectangles, y growing downward.
class KfRect final : public KfInterpolatableOf<KfRect> {
 public:
  static constexpr const char* kClassName = "KfRect";

  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;

  KfRect() = default;
  KfRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
      : Left(left), Top(top), Right(right), Bottom(bottom) {}
  KfRect(const KfRect&) = default;
  KfRect& operator=(const KfRect&) = default;

  static std::vector<KfRect> CreateArray(int32_t num);
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  engine::Vector2 WH() const {
    return engine::Vector2(static_cast<float>(Width()), static_cast<float>(Height()));
  }
  // x = Left, y = Top, width and height as above.
  explicit operator engine::Rect() const {
    return engine::Rect(static_cast<float>(Left), static_cast<float>(Top),
                        static_cast<float>(Width()), static_cast<float>(Height()));
  }

  // The four edges by the integer interpolation.
  KfRect& Interpolate(const KfCurveParams& curve, float time, const KfRect& start,
                      const KfRect& end, int32_t startTime, int32_t endTime);

  using KfInterpolatableOf::Interpolate;

  std::string ToString() const override;
};
