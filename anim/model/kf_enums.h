// The numeric vocabulary of animation data: attribute numbers and flags, value kinds, part
// kinds, blend operations, curve kinds, format versions and play directions. Every value is
// stored in animation assets and must never change.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "anim/model/kf_attr_table.h"

// Attribute numbers, the rows of the attribute table; every per-attribute table is indexed by
// these.
enum class KfKeyAttr : int32_t {
#define KF_ATTR_NUMBER(Name, ...) Name,
  KF_ATTRIBUTES(KF_ATTR_NUMBER)  // 0 to 20
#undef KF_ATTR_NUMBER
  Num,
};

inline constexpr int32_t kKfKeyAttrNum = static_cast<int32_t>(KfKeyAttr::Num);
static_assert(kKfKeyAttrNum == 21, "assets store 21 tracks a part");

constexpr int32_t KfIndex(KfKeyAttr a) {
  return static_cast<int32_t>(a);
}
// True for 0..20.
constexpr bool KfIsValidAttr(KfKeyAttr a) {
  return KfIndex(a) >= 0 && KfIndex(a) < kKfKeyAttrNum;
}

// One bit per attribute: the flag of attribute n is 1 << n.
enum class KfKeyAttrFlags : int32_t {
  None = 0,
#define KF_ATTR_FLAG(Name, ...) Name = 1 << static_cast<int32_t>(KfKeyAttr::Name),
  KF_ATTRIBUTES(KF_ATTR_FLAG)
#undef KF_ATTR_FLAG
  // Unions.
  Pos = 3,
  Scale = 24,
  Flip = 384,
  ImageOffsetXY = 98304,
  ImageOffsetWH = 393216,
  ImageOffset = 491520,
  OriginOffset = 1572864,
  AllMask = 2097151,
};

constexpr KfKeyAttrFlags operator|(KfKeyAttrFlags a, KfKeyAttrFlags b) {
  return static_cast<KfKeyAttrFlags>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr KfKeyAttrFlags operator&(KfKeyAttrFlags a, KfKeyAttrFlags b) {
  return static_cast<KfKeyAttrFlags>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr KfKeyAttrFlags& operator|=(KfKeyAttrFlags& a, KfKeyAttrFlags b) {
  return a = a | b;
}
// The flag of one attribute; None for numbers outside 0..20.
constexpr KfKeyAttrFlags KfFlagOf(KfKeyAttr a) {
  return KfIsValidAttr(a) ? static_cast<KfKeyAttrFlags>(1 << KfIndex(a)) : KfKeyAttrFlags::None;
}
constexpr bool KfAny(KfKeyAttrFlags f) {
  return static_cast<int32_t>(f) != 0;
}

enum class KfKeyValueType : int32_t {
  Data = 0,
  Param = 1,
  Point = 2,
  Palette = 3,
  Color = 4,
  Vertex = 5,
  User = 6,
  Sound = 7,
  Num = 8,
};

enum class KfKeyCastType : int32_t {
  Int = 0,
  Float = 1,
  Bool = 2,
  Hex = 3,
  Degree = 4,
  Other = 5,
  Num = 6,
};

enum class KfPartType : int32_t { Normal = 0, Root = 1, Null = 2, Bound = 3, Sound = 4, Num = 5 };

enum class KfSourceObjectType : int32_t { Anim = 0, Root = 1, Null = 2, Num = 3 };

enum class KfColorBlendTarget : int32_t { None = 0, Overall = 1, Vertex = 2, Num = 3 };

enum class KfColorBlendOperation : int32_t { Non = 0, Mix = 1, Mul = 2, Add = 3, Sub = 4, Num = 5 };

enum class KfAlphaBlendOperation : int32_t { Non = 0, Mix = 1, Mul = 2, Add = 3, Sub = 4, Num = 5 };

enum class KfMaterialColorBlendOperation : int32_t { Non = 0, Mul = 1, Num = 2 };

enum class KfInterpolationType : int32_t { None = 0, Linear = 1, Hermite = 2, Bezier = 3, Num = 4 };

// Bits telling which of a sound key's note, volume and user-data fields are set.
enum class KfSoundKeyFlags : int32_t { None = 0, Note = 1, Volume = 2, UserData = 4 };

enum class KfInheritanceType : int32_t { Parent = 0, Self = 1, Num = 2 };

enum class KfAnimePlayDirection : int32_t {
  Forward = 0,
  Reverse = 1,
  RoundTrip = 2,
  ReverseRoundTrip = 3,
};

// Format versions pack major, minor and patch one byte each (bits 16-23, 8-15, 0-7).
enum class KfAnimeFormatVersion : int32_t {
  V100 = 65648,  // 1.00.70
  V199 = 104704,
  V200 = 131072,
  V300 = 196608,
  V315 = 201984,
  V320 = 204800,
  V332 = 209408,
  V400 = 262144,
};

enum class KfSceneFormatVersion : int32_t {
  V300 = 196608,
  V315 = 201984,
  V320 = 204800,
  V332 = 209408,
};

// Member names ("PosX", "Mix", ...); empty when the number names no member.
std::string_view KfEnumName(KfKeyAttr v);
std::string_view KfEnumName(KfKeyValueType v);
std::string_view KfEnumName(KfKeyCastType v);
std::string_view KfEnumName(KfPartType v);
std::string_view KfEnumName(KfSourceObjectType v);
std::string_view KfEnumName(KfColorBlendTarget v);
std::string_view KfEnumName(KfColorBlendOperation v);
std::string_view KfEnumName(KfAlphaBlendOperation v);
std::string_view KfEnumName(KfMaterialColorBlendOperation v);
std::string_view KfEnumName(KfInterpolationType v);
std::string_view KfEnumName(KfInheritanceType v);
std::string_view KfEnumName(KfAnimePlayDirection v);
std::string_view KfEnumName(KfAnimeFormatVersion v);
std::string_view KfEnumName(KfSceneFormatVersion v);

// The member name, or the number in decimal when the value names no member.
template <class E>
std::string KfEnumText(E v) {
  std::string_view n = KfEnumName(v);
  return n.empty() ? std::to_string(static_cast<int32_t>(v)) : std::string(n);
}

// Sound-key flags as a list of set names ("Note, Volume"), "0" when none.
std::string KfEnumText(KfSoundKeyFlags v);

// The member of that exact (case-sensitive) name, excluding Num; absent when there is none.
template <class E>
std::optional<E> KfEnumParse(std::string_view name);
