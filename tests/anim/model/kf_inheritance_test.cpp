/*
 * Checks the per-attribute inheritance slots: empty in a new state, filled by Initialize, and read
 * through InheritParam for the raw slot or InheritRate for the effective rate. An empty slot reads
 * as not inherited, with rate 0.
 */
#include "anim/model/kf_inheritance.h"

#include <gtest/gtest.h>

namespace {

TEST(KfInheritanceState, NewStateHasEmptySlots) {
  KfInheritanceState s;
  EXPECT_EQ(s.Type, KfInheritanceType::Parent);
  for (const auto& slot : s.Values) EXPECT_FALSE(slot.has_value());
  EXPECT_EQ(s.InheritParam(KfKeyAttr::Trans), nullptr);
  EXPECT_FALSE(s.Inherits(KfKeyAttr::Trans));
  EXPECT_EQ(s.InheritRate(KfKeyAttr::Trans), 0.0f);
}

TEST(KfInheritanceState, InitializeDefaults) {
  // Neither argument changes the result.
  for (bool flip : {false, true}) {
    for (int32_t version : {0, static_cast<int32_t>(KfAnimeFormatVersion::V100),
                            static_cast<int32_t>(KfAnimeFormatVersion::V400)}) {
      KfInheritanceState s;
      // Starting from Self shows that Initialize sets the type back to Parent.
      s.Type = KfInheritanceType::Self;
      s.Initialize(version, flip);
      EXPECT_EQ(s.Type, KfInheritanceType::Parent);
      for (int32_t a = 0; a < kKfKeyAttrNum; ++a) {
        const auto attr = static_cast<KfKeyAttr>(a);
        // Flips and Hide belong to the part itself by default; the other attributes are inherited
        // in full.
        const bool own =
            attr == KfKeyAttr::FlipH || attr == KfKeyAttr::FlipV || attr == KfKeyAttr::Hide;
        const KfInheritanceParam* p = s.InheritParam(attr);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Use, !own) << a;
        EXPECT_EQ(p->Rate, own ? 0.0f : 1.0f) << a;
        EXPECT_EQ(s.InheritRate(attr), own ? 0.0f : 1.0f) << a;
      }
    }
  }
}

TEST(KfInheritanceState, RateReadsZeroWhenNotUsed) {
  KfInheritanceState s;
  // The slot stores 0.5 but is not in use, so its effective rate is 0, whereas PosX below returns
  // its stored 0.25.
  s.Values[static_cast<size_t>(KfKeyAttr::Angle)] = KfInheritanceParam{false, 0.5f};
  s.Values[static_cast<size_t>(KfKeyAttr::PosX)] = KfInheritanceParam{true, 0.25f};
  EXPECT_EQ(s.InheritRate(KfKeyAttr::Angle), 0.0f);
  EXPECT_EQ(s.InheritRate(KfKeyAttr::PosX), 0.25f);
  // Num and negative values have no slot, so the lookup gives null and does not index the array.
  EXPECT_EQ(s.InheritParam(KfKeyAttr::Num), nullptr);
  EXPECT_EQ(s.InheritParam(static_cast<KfKeyAttr>(-2)), nullptr);
  EXPECT_EQ(KfInheritanceParam({true, 0.25f}).ToString(), "Use: True, Rate: 0.25");
}

}  // namespace
