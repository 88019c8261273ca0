// Per-part inheritance settings: which attributes a part takes over from its parent and at
// what rate.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "anim/model/kf_enums.h"

struct KfInheritanceParam {
  // True when the part takes this attribute over from its parent.
  bool Use = false;
  // Weight of the parent's value, 1 for full.
  float Rate = 0;

  std::string ToString() const;
};

class KfInheritanceState {
 public:
  // Recorded only; playback does not consult it.
  KfInheritanceType Type = KfInheritanceType::Parent;
  // One slot per attribute, empty until filled from the asset or by Initialize.
  std::array<std::optional<KfInheritanceParam>, kKfKeyAttrNum> Values;

  KfInheritanceState() = default;

  // Default settings: FlipH, FlipV and Hide not inherited (rate 0), every other attribute
  // inherited at rate 1. Neither argument changes the result.
  void Initialize(int32_t iVersion, bool imageFlip);

  // The slot's param; nullptr for an empty slot or an attribute outside 0..20.
  const KfInheritanceParam* InheritParam(KfKeyAttr attr) const {
    if (!KfIsValidAttr(attr)) return nullptr;
    const auto& p = Values[static_cast<size_t>(attr)];
    return p ? &*p : nullptr;
  }
  // The param's Use; false for an empty slot.
  bool Inherits(KfKeyAttr attr) const {
    const KfInheritanceParam* p = InheritParam(attr);
    return p && p->Use;
  }
  // The param's Rate when Use is true, else 0.
  float InheritRate(KfKeyAttr attr) const {
    const KfInheritanceParam* p = InheritParam(attr);
    return p && p->Use ? p->Rate : 0.0f;
  }

  std::string ToString() const;
};
