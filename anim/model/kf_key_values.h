// The structured key values: colour blend (PartsCol), palette (PartsPal), corner offsets
// (Vertex), user data (User) and sound events (Sound). Records of the animation asset.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "anim/model/kf_enums.h"
#include "anim/model/kf_inline_array.h"
#include "anim/model/kf_value.h"
#include "anim/model/kf_value_records.h"
#include "engine/math/vector.h"

// With target Vertex the part uses Colors[0..3], one per corner; with Overall, Colors[0] for
// all four. Colors is empty when absent; up to four colours are held inline.
class KfColorBlendKeyValue final
    : public KfCloneableOf<KfColorBlendKeyValue, KfInterpolatableOf<KfColorBlendKeyValue>> {
 public:
  static constexpr const char* kClassName = "KfColorBlendKeyValue";

  KfColorBlendTarget Target = KfColorBlendTarget::None;
  KfColorBlendOperation Operation = KfColorBlendOperation::Mix;
  KfInlineArray<KfColorRef, 4> Colors;

  // colorsNum zero colours (none for colorsNum <= 0), target None, operation Mix.
  explicit KfColorBlendKeyValue(int32_t colorsNum = 0);
  KfColorBlendKeyValue(const KfColorBlendKeyValue&) = default;
  KfColorBlendKeyValue& operator=(const KfColorBlendKeyValue&) = default;

  // A value of as many zero colours as like's: what GetInterpolated fills.
  static std::shared_ptr<KfColorBlendKeyValue> FreshLike(const KfColorBlendKeyValue& like);

  // Colours channel by channel. A key whose target is None lends only its alpha: the RGB stay
  // those of the other key. Both targets None logs "Must not come here." and changes nothing.
  KfColorBlendKeyValue& Interpolate(const KfCurveParams& curve, float time,
                                    const KfColorBlendKeyValue& start,
                                    const KfColorBlendKeyValue& end, int32_t startTime,
                                    int32_t endTime);

  using KfInterpolatableOf::Interpolate;

  std::string ToString() const override;
};

// Carried and interpolated; nothing draws with it.
class KfPaletteKeyValue final
    : public KfCloneableOf<KfPaletteKeyValue, KfInterpolatableOf<KfPaletteKeyValue>> {
 public:
  static constexpr const char* kClassName = "KfPaletteKeyValue";

  bool Use = false;
  int32_t Page = 0;
  uint8_t Block = 0;

  KfPaletteKeyValue() = default;
  KfPaletteKeyValue(const KfPaletteKeyValue&) = default;
  KfPaletteKeyValue& operator=(const KfPaletteKeyValue&) = default;

  // Use: float interpolation of 1/0, true from 0.5; Page: integer; Block: byte, low 8 bits.
  KfPaletteKeyValue& Interpolate(const KfCurveParams& curve, float time,
                                 const KfPaletteKeyValue& start, const KfPaletteKeyValue& end,
                                 int32_t startTime, int32_t endTime);

  using KfInterpolatableOf::Interpolate;

  std::string ToString() const override;
};

// Offsets of the quad corners in asset coordinates (y down), in corner order.
// Vertices is empty when absent; the four corners are held inline.
class KfVertexKeyValue final
    : public KfCloneableOf<KfVertexKeyValue, KfInterpolatableOf<KfVertexKeyValue>> {
 public:
  static constexpr const char* kClassName = "KfVertexKeyValue";

  KfInlineArray<KfPoint, 4> Vertices;

  // verticesNum zero points (none for verticesNum <= 0).
  explicit KfVertexKeyValue(int32_t verticesNum = 0);
  KfVertexKeyValue(const KfVertexKeyValue&) = default;
  KfVertexKeyValue& operator=(const KfVertexKeyValue&) = default;

  // (X, -Y, 0) of entry i: asset coordinates turned into engine coordinates (y up).
  // (0, 0, 0) for an index past the entries.
  engine::Vector3 Vertex3(int32_t i) const {
    if (i < 0 || static_cast<size_t>(i) >= Vertices.size()) return engine::Vector3();
    const KfPoint& p = Vertices[static_cast<size_t>(i)];
    return engine::Vector3(static_cast<float>(p.X), -static_cast<float>(p.Y), 0.0f);
  }

  // A value of as many zero points as like's: what GetInterpolated fills.
  static std::shared_ptr<KfVertexKeyValue> FreshLike(const KfVertexKeyValue& like);

  // Every corner moves on the straight line between its offsets, paced by the key's curve.
  KfVertexKeyValue& Interpolate(const KfCurveParams& curve, float time,
                                const KfVertexKeyValue& start, const KfVertexKeyValue& end,
                                int32_t startTime, int32_t endTime);

  using KfInterpolatableOf::Interpolate;

  std::string ToString() const override;
};

// Each flag says whether the field after it is set.
class KfUserDataKeyValue final : public KfCloneableOf<KfUserDataKeyValue, KfValueObject> {
 public:
  bool IsNum = false;
  int32_t Num = 0;
  bool IsRect = false;
  std::optional<KfRect> Rect;
  bool IsPoint = false;
  std::optional<KfPoint> Point;
  bool IsString = false;
  std::optional<std::string> String;

  KfUserDataKeyValue() = default;
  KfUserDataKeyValue(const KfUserDataKeyValue&) = default;
  KfUserDataKeyValue& operator=(const KfUserDataKeyValue&) = default;

  std::string ToString() const override;
};

class KfSoundKeyValue final : public KfCloneableOf<KfSoundKeyValue, KfValueObject> {
 public:
  KfSoundKeyFlags Flags = KfSoundKeyFlags::None;
  uint8_t SoundId = 0;
  uint8_t NoteOn = 0;
  uint8_t Volume = 0;
  uint8_t LoopNum = 0;
  uint32_t UserData = 0;

  KfSoundKeyValue() = default;
  KfSoundKeyValue(const KfSoundKeyValue&) = default;
  KfSoundKeyValue& operator=(const KfSoundKeyValue&) = default;

  std::string ToString() const override;
};
