/*
 * Checks the catalogue that links each key attribute to a four-letter tag, a value type and a cast
 * type. Lookup works by tag or by attribute and returns a pointer to the same shared descriptor,
 * or null when nothing matches. The last test covers which attributes can be interpolated.
 */
#include "anim/model/kf_key_attr_desc.h"

#include <gtest/gtest.h>

namespace {

TEST(KfKeyAttrDescManager, GetByTagIsExact) {
  const KfKeyAttrDesc* d = KfKeyAttrDescManager::Get("POSX");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Attr, KfKeyAttr::PosX);
  EXPECT_EQ(d->ValueType, KfKeyValueType::Data);
  EXPECT_EQ(d->CastType, KfKeyCastType::Int);
  // Wrong case, a prefix, a longer tag and an empty tag all fail, so a lookup must pass the exact
  // tag.
  for (const char* tag : {"posx", "POS", "POSXX", "", "Posx"})
    EXPECT_EQ(KfKeyAttrDescManager::Get(tag), nullptr) << tag;
  // The same shared descriptor every time.
  EXPECT_EQ(KfKeyAttrDescManager::Get("POSX"), d);
  EXPECT_EQ(KfKeyAttrDescManager::GetById(KfKeyAttr::PosX), d);
}

TEST(KfKeyAttrDescManager, CatalogueOrderAndKinds) {
  const auto& e = KfKeyAttrDescManager::Entries();
  ASSERT_EQ(e.size(), 21u);
  const char* tags[] = {"POSX", "POSY", "ANGL", "SCAX", "SCAY", "TRAN", "PRIO",
                        "FLPH", "FLPV", "HIDE", "PCOL", "PALT", "VERT", "UDAT",
                        "IMGX", "IMGY", "IMGW", "IMGH", "ORFX", "ORFY", "SNDF"};
  // The position of each tag is fixed here, so a new or moved entry has to be changed in this list
  // as well.
  for (size_t i = 0; i < e.size(); ++i) EXPECT_EQ(e[i].Tag, tags[i]) << i;
  EXPECT_EQ(e.back().Desc.Attr, KfKeyAttr::Sound);
  EXPECT_EQ(KfKeyAttrDescManager::Get("ANGL")->CastType, KfKeyCastType::Degree);
  EXPECT_EQ(KfKeyAttrDescManager::Get("PCOL")->ValueType, KfKeyValueType::Color);
  EXPECT_EQ(KfKeyAttrDescManager::Get("HIDE")->CastType, KfKeyCastType::Bool);
}

TEST(KfKeyAttrDescManager, GetById) {
  for (int32_t a = 0; a < kKfKeyAttrNum; ++a) {
    const KfKeyAttrDesc* d = KfKeyAttrDescManager::GetById(static_cast<KfKeyAttr>(a));
    ASSERT_NE(d, nullptr) << a;
    EXPECT_EQ(d->Attr, static_cast<KfKeyAttr>(a));
  }
  EXPECT_EQ(KfKeyAttrDescManager::TagOf(KfKeyAttr::Sound), "SNDF");
  EXPECT_EQ(KfKeyAttrDescManager::GetById(KfKeyAttr::Num), nullptr);
  EXPECT_EQ(KfKeyAttrDescManager::GetById(static_cast<KfKeyAttr>(-1)), nullptr);
  // An attribute without a descriptor gives an empty tag, so callers need no null check.
  EXPECT_EQ(KfKeyAttrDescManager::TagOf(KfKeyAttr::Num), "");
}

TEST(KfKeyAttrDesc, NeedsInterpolatable) {
  int interpolated = 0;
  for (const auto& entry : KfKeyAttrDescManager::Entries()) {
    const KfKeyAttr a = entry.Desc.Attr;
    // These five are switches or event data with nothing to blend between two keys. With 21
    // entries, that leaves the 16 counted below.
    const bool never = a == KfKeyAttr::FlipH || a == KfKeyAttr::FlipV || a == KfKeyAttr::Hide ||
                       a == KfKeyAttr::User || a == KfKeyAttr::Sound;
    EXPECT_EQ(entry.Desc.NeedsInterpolatable(), !never) << entry.Tag;
    interpolated += entry.Desc.NeedsInterpolatable();
  }
  EXPECT_EQ(interpolated, 16);
  // This descriptor differs from the catalogue's Data and Int entry for PosX, yet it still counts
  // as interpolatable.
  EXPECT_TRUE(KfKeyAttrDesc(KfKeyAttr::PosX, KfKeyValueType::Point, KfKeyCastType::Other)
                  .NeedsInterpolatable());
}

}  // namespace
