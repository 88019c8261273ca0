/*
 * Turns the animation enums into their member names and back. Enums numbered from 0 without gaps
 * look a name up in a constant table, format versions go through a switch, and sound flags are put
 * together bit by bit. Parsing has no tables of its own: it feeds 0, 1, 2 and so on to KfEnumName
 * until a name matches, so the order of a table fixes both directions. The views handed out point
 * at string literals and stay valid for the whole run.
 */
#include "anim/model/kf_enums.h"

#include <array>

namespace {

// Looks a name up by enum number. An empty view is the signal for "no such member" that KfEnumText
// and KfEnumParse test for: in the cast table of seven names, 4 gives "Degree" and 7 gives the
// empty view.
template <size_t N>
std::string_view Pick(const std::array<std::string_view, N>& names, int32_t v) {
  return v >= 0 && static_cast<size_t>(v) < N ? names[static_cast<size_t>(v)] : std::string_view();
}

// Made from the same rows that number KfKeyAttr, so names and numbers cannot drift apart; the
// extra slot is for "Num".
constexpr std::array<std::string_view, kKfKeyAttrNum + 1> kKeyAttrNames = {
#define KF_ATTR_NAME(Name, ...) #Name,
    KF_ATTRIBUTES(KF_ATTR_NAME)  // "PosX" to "OriginOffsetY"
#undef KF_ATTR_NAME
    "Num"};
constexpr std::array<std::string_view, 9> kValueTypeNames = {
    "Data", "Param", "Point", "Palette", "Color", "Vertex", "User", "Sound", "Num"};
constexpr std::array<std::string_view, 7> kCastTypeNames = {"Int",    "Float", "Bool", "Hex",
                                                            "Degree", "Other", "Num"};
constexpr std::array<std::string_view, 6> kPartTypeNames = {"Normal", "Root",  "Null",
                                                            "Bound",  "Sound", "Num"};
constexpr std::array<std::string_view, 4> kSourceObjectNames = {"Anim", "Root", "Null", "Num"};
constexpr std::array<std::string_view, 4> kTargetNames = {"None", "Overall", "Vertex", "Num"};
// Serves both the color and the alpha operations, whose members have the same names and numbers.
// Changing only one of those enums means giving it a table of its own.
constexpr std::array<std::string_view, 6> kBlendNames = {"Non", "Mix", "Mul", "Add", "Sub", "Num"};
constexpr std::array<std::string_view, 3> kMatColorNames = {"Non", "Mul", "Num"};
constexpr std::array<std::string_view, 5> kInterpolationNames = {"None", "Linear", "Hermite",
                                                                 "Bezier", "Num"};
constexpr std::array<std::string_view, 3> kInheritanceNames = {"Parent", "Self", "Num"};
// Has no "Num" entry because the enum has no such member; a search through it stops at the empty
// name for 4.
constexpr std::array<std::string_view, 4> kDirectionNames = {"Forward", "Reverse", "RoundTrip",
                                                             "ReverseRoundTrip"};

int32_t I(auto v) {
  return static_cast<int32_t>(v);
}

}  // namespace

std::string_view KfEnumName(KfKeyAttr v) {
  return Pick(kKeyAttrNames, I(v));
}
std::string_view KfEnumName(KfKeyValueType v) {
  return Pick(kValueTypeNames, I(v));
}
std::string_view KfEnumName(KfKeyCastType v) {
  return Pick(kCastTypeNames, I(v));
}
std::string_view KfEnumName(KfPartType v) {
  return Pick(kPartTypeNames, I(v));
}
std::string_view KfEnumName(KfSourceObjectType v) {
  return Pick(kSourceObjectNames, I(v));
}
std::string_view KfEnumName(KfColorBlendTarget v) {
  return Pick(kTargetNames, I(v));
}
std::string_view KfEnumName(KfColorBlendOperation v) {
  return Pick(kBlendNames, I(v));
}
std::string_view KfEnumName(KfAlphaBlendOperation v) {
  return Pick(kBlendNames, I(v));
}
std::string_view KfEnumName(KfMaterialColorBlendOperation v) {
  return Pick(kMatColorNames, I(v));
}
std::string_view KfEnumName(KfInterpolationType v) {
  return Pick(kInterpolationNames, I(v));
}
std::string_view KfEnumName(KfInheritanceType v) {
  return Pick(kInheritanceNames, I(v));
}
std::string_view KfEnumName(KfAnimePlayDirection v) {
  return Pick(kDirectionNames, I(v));
}

// Version numbers are large and far apart, so they are matched one by one instead of indexing a
// table. An unlisted number, such as 65649, leaves the switch and gives an empty view.
std::string_view KfEnumName(KfAnimeFormatVersion v) {
  switch (v) {
    case KfAnimeFormatVersion::V100:
      return "V100";
    case KfAnimeFormatVersion::V199:
      return "V199";
    case KfAnimeFormatVersion::V200:
      return "V200";
    case KfAnimeFormatVersion::V300:
      return "V300";
    case KfAnimeFormatVersion::V315:
      return "V315";
    case KfAnimeFormatVersion::V320:
      return "V320";
    case KfAnimeFormatVersion::V332:
      return "V332";
    case KfAnimeFormatVersion::V400:
      return "V400";
  }
  return {};
}

std::string_view KfEnumName(KfSceneFormatVersion v) {
  switch (v) {
    case KfSceneFormatVersion::V300:
      return "V300";
    case KfSceneFormatVersion::V315:
      return "V315";
    case KfSceneFormatVersion::V320:
      return "V320";
    case KfSceneFormatVersion::V332:
      return "V332";
  }
  return {};
}

// Set names are joined in ascending bit order: 5 gives "Note, UserData", while 9 has the unnamed
// bit 8 and gives "9".
std::string KfEnumText(KfSoundKeyFlags v) {
  const int32_t bits = I(v);
  if (bits == 0) return "0";
  // Bits outside the three named ones make the whole value print as a number.
  if (bits & ~7) return std::to_string(bits);
  std::string out;
  auto add = [&](int32_t bit, const char* name) {
    if (!(bits & bit)) return;
    if (!out.empty()) out += ", ";
    out += name;
  };
  add(1, "Note");
  add(2, "Volume");
  add(4, "UserData");
  return out;
}

template <class E>
std::optional<E> KfEnumParse(std::string_view name) {
  // The limit of 64 is only a backstop: the longest table has 22 names, so one of the breaks comes
  // first.
  for (int32_t i = 0; i < 64; ++i) {
    std::string_view n = KfEnumName(static_cast<E>(i));
    // Tested before the comparison, so an empty input matches nothing.
    if (n.empty()) break;
    // Also comes before the comparison, so the text "Num" parses as absent.
    if (n == "Num") break;
    if (n == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

// The template body is visible only here, so other sources link against these instantiations;
// parsing a further enum needs its own line.
template std::optional<KfKeyAttr> KfEnumParse<KfKeyAttr>(std::string_view);
template std::optional<KfKeyValueType> KfEnumParse<KfKeyValueType>(std::string_view);
template std::optional<KfKeyCastType> KfEnumParse<KfKeyCastType>(std::string_view);
template std::optional<KfPartType> KfEnumParse<KfPartType>(std::string_view);
template std::optional<KfSourceObjectType> KfEnumParse<KfSourceObjectType>(std::string_view);
template std::optional<KfColorBlendTarget> KfEnumParse<KfColorBlendTarget>(std::string_view);
template std::optional<KfColorBlendOperation> KfEnumParse<KfColorBlendOperation>(std::string_view);
template std::optional<KfAlphaBlendOperation> KfEnumParse<KfAlphaBlendOperation>(std::string_view);
template std::optional<KfMaterialColorBlendOperation> KfEnumParse<KfMaterialColorBlendOperation>(
    std::string_view);
template std::optional<KfInterpolationType> KfEnumParse<KfInterpolationType>(std::string_view);
template std::optional<KfInheritanceType> KfEnumParse<KfInheritanceType>(std::string_view);
template std::optional<KfAnimePlayDirection> KfEnumParse<KfAnimePlayDirection>(std::string_view);
