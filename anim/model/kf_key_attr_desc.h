// The attribute descriptor catalogue: each attribute's four-letter tag, value kind and cast,
// made from the attribute table.
#pragma once

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "anim/model/kf_attr_table.h"
#include "anim/model/kf_enums.h"

class KfKeyAttrDesc {
 public:
  KfKeyAttr Attr;
  KfKeyValueType ValueType;
  KfKeyCastType CastType;

  KfKeyAttrDesc(KfKeyAttr a, KfKeyValueType v, KfKeyCastType c)
      : Attr(a), ValueType(v), CastType(c) {}

  // False for on/off flags, user data and sound: those take the most recent key's value.
  bool NeedsInterpolatable() const {
    return ValueType != KfKeyValueType::Param && ValueType != KfKeyValueType::User &&
           ValueType != KfKeyValueType::Sound;
  }
};

// What the attribute table says of one attribute, besides the types it makes.
struct KfAttrInfo {
  KfKeyAttr Attr;
  std::string_view Tag;
  KfKeyValueType ValueType;
  KfKeyCastType CastType;
  KfAttrRange Range;
};

#define KF_ATTR_INFO(Name, Tag, Value, Cast, Answer, Absent, Before, Range, ...) \
  {KfKeyAttr::Name, Tag, KfKeyValueType::Value, KfKeyCastType::Cast, KfAttrRange::Range},
// The rows of the attribute table, indexed by KfKeyAttr.
inline constexpr KfAttrInfo kKfAttrInfo[] = {KF_ATTRIBUTES(KF_ATTR_INFO)};
#undef KF_ATTR_INFO
static_assert(std::size(kKfAttrInfo) == kKfKeyAttrNum);

// Built once on first use with 21 entries, in catalogue order ("POSX" ... "ORFY", then
// "SNDF" last), and never changed.
class KfKeyAttrDescManager {
 public:
  struct Entry {
    std::string Tag;
    KfKeyAttrDesc Desc;
  };

  // The shared descriptor whose tag equals tagName exactly (case-sensitive); nullptr if none.
  static const KfKeyAttrDesc* Get(std::string_view tagName);
  // The first descriptor in catalogue order whose Attr equals attr; nullptr if none.
  static const KfKeyAttrDesc* GetById(KfKeyAttr attr);
  // The tag of an attribute ("POSX"); empty when none.
  static std::string_view TagOf(KfKeyAttr attr);
  // Every entry in catalogue order.
  static const std::vector<Entry>& Entries();
};
