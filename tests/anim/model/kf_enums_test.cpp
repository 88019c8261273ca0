/*
 * Checks the numeric values of the enums and their conversion to and from text. Each attribute
 * owns one bit, and the combined flags are unions of those bits. Text conversion has a fallback
 * for values without a name, while parsing returns nothing for text it does not know.
 */
#include "anim/model/kf_enums.h"

#include <gtest/gtest.h>

namespace {

// The cast lets flags be compared with plain integers such as 1 << a, and makes a failure print
// numbers.
int32_t I(KfKeyAttrFlags f) {
  return static_cast<int32_t>(f);
}

TEST(KfEnums, FlagUnionsAreTheirMembers) {
  using F = KfKeyAttrFlags;
  struct Case {
    F flag, members;
  };
  const Case cases[] = {
      {F::Pos, F::PosX | F::PosY},
      {F::Scale, F::ScaleX | F::ScaleY},
      {F::Flip, F::FlipH | F::FlipV},
      {F::ImageOffsetXY, F::ImageOffsetX | F::ImageOffsetY},
      {F::ImageOffsetWH, F::ImageOffsetW | F::ImageOffsetH},
      {F::ImageOffset, F::ImageOffsetXY | F::ImageOffsetWH},
      {F::OriginOffset, F::OriginOffsetX | F::OriginOffsetY},
  };
  for (const Case& c : cases) EXPECT_EQ(I(c.flag), I(c.members));
  F all = F::None;
  for (int32_t a = 0; a < kKfKeyAttrNum; ++a) {
    all |= KfFlagOf(static_cast<KfKeyAttr>(a));
    // The attribute's number is its bit position, so reordering the attributes changes their
    // flags.
    EXPECT_EQ(I(KfFlagOf(static_cast<KfKeyAttr>(a))), 1 << a);
  }
  EXPECT_EQ(all, F::AllMask);
  // Num is a count, not an attribute, and has no bit. Values outside the range give None too, not
  // a shift by a bad amount.
  EXPECT_EQ(KfFlagOf(KfKeyAttr::Num), F::None);
  EXPECT_EQ(KfFlagOf(static_cast<KfKeyAttr>(-1)), F::None);
}

TEST(KfEnums, VersionsPackHexDigits) {
  EXPECT_EQ(static_cast<int32_t>(KfAnimeFormatVersion::V100), 0x010070);
  EXPECT_EQ(static_cast<int32_t>(KfAnimeFormatVersion::V320), 0x032000);
  EXPECT_EQ(static_cast<int32_t>(KfSceneFormatVersion::V332), 0x033200);
}

TEST(KfEnums, NamesAndNumbers) {
  EXPECT_EQ(KfEnumText(KfKeyAttr::OriginOffsetY), "OriginOffsetY");
  EXPECT_EQ(KfEnumText(KfKeyAttr::Num), "Num");
  // A value without a member prints as its decimal number.
  EXPECT_EQ(KfEnumText(static_cast<KfKeyAttr>(22)), "22");
  EXPECT_EQ(KfEnumText(static_cast<KfKeyAttr>(-1)), "-1");
  EXPECT_EQ(KfEnumText(KfColorBlendOperation::Non), "Non");
  EXPECT_EQ(KfEnumText(KfMaterialColorBlendOperation::Mul), "Mul");
  EXPECT_EQ(KfEnumText(KfAnimePlayDirection::ReverseRoundTrip), "ReverseRoundTrip");
  EXPECT_EQ(KfEnumText(KfSoundKeyFlags::None), "0");
  // 5 is 1 + 4, so the two set bits are listed by name, separated by a comma.
  EXPECT_EQ(KfEnumText(static_cast<KfSoundKeyFlags>(5)), "Note, UserData");
}

TEST(KfEnums, ParseTakesExactMemberNames) {
  EXPECT_EQ(KfEnumParse<KfPartType>("Bound"), KfPartType::Bound);
  EXPECT_EQ(KfEnumParse<KfAlphaBlendOperation>("Sub"), KfAlphaBlendOperation::Sub);
  EXPECT_EQ(KfEnumParse<KfAnimePlayDirection>("RoundTrip"), KfAnimePlayDirection::RoundTrip);
  EXPECT_EQ(KfEnumParse<KfPartType>("bound"), std::nullopt);
  EXPECT_EQ(KfEnumParse<KfPartType>("Num"), std::nullopt);
  EXPECT_EQ(KfEnumParse<KfInterpolationType>(""), std::nullopt);
}

}  // namespace
