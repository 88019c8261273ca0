// The attribute descriptor catalogue: each attribute's four-letter tag, value kind and cast.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
