/*
 * Sets the default inheritance settings and prints settings as text, one line per attribute after
 * the type.
 */
#include "anim/model/kf_inheritance.h"

#include "anim/model/kf_value.h"

std::string KfInheritanceParam::ToString() const {
  return std::string("Use: ") + (Use ? "True" : "False") + ", Rate: " + KfFloatText(Rate);
}

// Overwrites every slot, so it must run before settings from the asset are stored, not after;
// afterwards no slot is empty.
void KfInheritanceState::Initialize(int32_t /*iVersion*/, bool /*imageFlip*/) {
  Type = KfInheritanceType::Parent;
  for (int32_t i = 0; i < kKfKeyAttrNum; ++i) {
    const auto attr = static_cast<KfKeyAttr>(i);
    // Flips and visibility are the part's own unless the asset says otherwise.
    const bool own =
        attr == KfKeyAttr::FlipH || attr == KfKeyAttr::FlipV || attr == KfKeyAttr::Hide;
    Values[static_cast<size_t>(i)] =
        own ? KfInheritanceParam{false, 0.0f} : KfInheritanceParam{true, 1.0f};
  }
}

std::string KfInheritanceState::ToString() const {
  std::string s = "Type: " + KfEnumText(Type);
  for (int32_t i = 0; i < kKfKeyAttrNum; ++i) {
    const auto& p = Values[static_cast<size_t>(i)];
    // An empty slot prints as "null", which keeps it distinct from a filled slot whose Use is
    // false.
    s += "\n" + std::string(KfEnumName(static_cast<KfKeyAttr>(i))) + ": " +
         (p ? p->ToString() : std::string("null"));
  }
  return s;
}
