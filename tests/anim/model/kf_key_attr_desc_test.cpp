/*
 * Pins down the catalogue that describes each key attribute: its four-letter tag, its number, the
 * kind of value it stores and the cast applied to it. Lookups by tag and by number lead to the
 * same shared descriptors, and unknown input yields null or an empty tag. The tables here are
 * written out by hand, so a renumbered, renamed or reordered attribute makes a test fail.
 */
#include "anim/model/kf_key_attr_desc.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

TEST(KfKeyAttrDescManager, GetByTagIsExact) {
  const KfKeyAttrDesc* d = KfKeyAttrDescManager::Get("POSX");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Attr, KfKeyAttr::PosX);
  EXPECT_EQ(d->ValueType, KfKeyValueType::Data);
  EXPECT_EQ(d->CastType, KfKeyCastType::Int);
  // Wrong case, a prefix, an extra letter and the empty string all miss, so there is no folding or
  // partial matching.
  for (const char* tag : {"posx", "POS", "POSXX", "", "Posx"})
    EXPECT_EQ(KfKeyAttrDescManager::Get(tag), nullptr) << tag;
  // The same shared descriptor every time.
  EXPECT_EQ(KfKeyAttrDescManager::Get("POSX"), d);
  // Pointer equality matters here: both lookups return the one descriptor, not equal copies.
  EXPECT_EQ(KfKeyAttrDescManager::GetById(KfKeyAttr::PosX), d);
}

// Catalogue order is not numeric order. Sound has number 14 but its tag SNDF stands last, after
// ORFY, which has number 20.
TEST(KfKeyAttrDescManager, CatalogueOrderAndKinds) {
  const auto& e = KfKeyAttrDescManager::Entries();
  ASSERT_EQ(e.size(), 21u);
  const char* tags[] = {"POSX", "POSY", "ANGL", "SCAX", "SCAY", "TRAN", "PRIO",
                        "FLPH", "FLPV", "HIDE", "PCOL", "PALT", "VERT", "UDAT",
                        "IMGX", "IMGY", "IMGW", "IMGH", "ORFX", "ORFY", "SNDF"};
  for (size_t i = 0; i < e.size(); ++i) EXPECT_EQ(e[i].Tag, tags[i]) << i;
  EXPECT_EQ(e.back().Desc.Attr, KfKeyAttr::Sound);
  EXPECT_EQ(KfKeyAttrDescManager::Get("ANGL")->CastType, KfKeyCastType::Degree);
  EXPECT_EQ(KfKeyAttrDescManager::Get("PCOL")->ValueType, KfKeyValueType::Color);
  EXPECT_EQ(KfKeyAttrDescManager::Get("HIDE")->CastType, KfKeyCastType::Bool);
}

// The vocabulary as assets and authoring files store it: number, member name, tag, kind, cast.
TEST(KfKeyAttrDescManager, EveryAttributeByNumberNameAndTag) {
  using V = KfKeyValueType;
  using C = KfKeyCastType;
  struct Row {
    int32_t number;
    const char* name;
    const char* tag;
    V value;
    C cast;
  };
  const Row rows[] = {
      {0, "PosX", "POSX", V::Data, C::Int},
      {1, "PosY", "POSY", V::Data, C::Int},
      {2, "Angle", "ANGL", V::Data, C::Degree},
      {3, "ScaleX", "SCAX", V::Data, C::Float},
      {4, "ScaleY", "SCAY", V::Data, C::Float},
      {5, "Trans", "TRAN", V::Data, C::Float},
      {6, "Prio", "PRIO", V::Data, C::Int},
      {7, "FlipH", "FLPH", V::Param, C::Bool},
      {8, "FlipV", "FLPV", V::Param, C::Bool},
      {9, "Hide", "HIDE", V::Param, C::Bool},
      {10, "PartsCol", "PCOL", V::Color, C::Other},
      {11, "PartsPal", "PALT", V::Palette, C::Other},
      {12, "Vertex", "VERT", V::Vertex, C::Other},
      {13, "User", "UDAT", V::User, C::Other},
      {14, "Sound", "SNDF", V::Sound, C::Other},
      {15, "ImageOffsetX", "IMGX", V::Data, C::Int},
      {16, "ImageOffsetY", "IMGY", V::Data, C::Int},
      {17, "ImageOffsetW", "IMGW", V::Data, C::Int},
      {18, "ImageOffsetH", "IMGH", V::Data, C::Int},
      {19, "OriginOffsetX", "ORFX", V::Data, C::Int},
      {20, "OriginOffsetY", "ORFY", V::Data, C::Int},
  };
  // With as many rows as attributes, adding an attribute without a row here fails the test.
  ASSERT_EQ(std::size(rows), static_cast<size_t>(kKfKeyAttrNum));
  for (const Row& r : rows) {
    const auto attr = static_cast<KfKeyAttr>(r.number);
    EXPECT_EQ(KfEnumName(attr), r.name);
    // Name and value must convert both ways, so parsing the printed name gives the attribute back.
    EXPECT_EQ(KfEnumParse<KfKeyAttr>(r.name), attr);
    // Each attribute's flag is the single bit at its number: Prio, number 6, has flag 64.
    EXPECT_EQ(static_cast<int32_t>(KfFlagOf(attr)), 1 << r.number);
    EXPECT_EQ(KfKeyAttrDescManager::TagOf(attr), r.tag);
    const KfKeyAttrDesc* d = KfKeyAttrDescManager::Get(r.tag);
    ASSERT_NE(d, nullptr) << r.tag;
    EXPECT_EQ(d->Attr, attr) << r.tag;
    EXPECT_EQ(d->ValueType, r.value) << r.tag;
    EXPECT_EQ(d->CastType, r.cast) << r.tag;
  }
}

TEST(KfKeyAttrDescManager, GetById) {
  // Walks the whole numeric range, so a gap in the catalogue would show up as a null descriptor.
  for (int32_t a = 0; a < kKfKeyAttrNum; ++a) {
    const KfKeyAttrDesc* d = KfKeyAttrDescManager::GetById(static_cast<KfKeyAttr>(a));
    ASSERT_NE(d, nullptr) << a;
    EXPECT_EQ(d->Attr, static_cast<KfKeyAttr>(a));
  }
  EXPECT_EQ(KfKeyAttrDescManager::TagOf(KfKeyAttr::Sound), "SNDF");
  // Num is one past the last attribute and -1 lies below the first; both give null instead of
  // reading outside the table.
  EXPECT_EQ(KfKeyAttrDescManager::GetById(KfKeyAttr::Num), nullptr);
  EXPECT_EQ(KfKeyAttrDescManager::GetById(static_cast<KfKeyAttr>(-1)), nullptr);
  EXPECT_EQ(KfKeyAttrDescManager::TagOf(KfKeyAttr::Num), "");
}

TEST(KfKeyAttrDesc, NeedsInterpolatable) {
  int interpolated = 0;
  for (const auto& entry : KfKeyAttrDescManager::Entries()) {
    const KfKeyAttr a = entry.Desc.Attr;
    // Switches, user data and sounds have no values in between, so these five are held and not
    // blended. That leaves 21 - 5 = 16 attributes that interpolate.
    const bool never = a == KfKeyAttr::FlipH || a == KfKeyAttr::FlipV || a == KfKeyAttr::Hide ||
                       a == KfKeyAttr::User || a == KfKeyAttr::Sound;
    EXPECT_EQ(entry.Desc.NeedsInterpolatable(), !never) << entry.Tag;
    interpolated += entry.Desc.NeedsInterpolatable();
  }
  EXPECT_EQ(interpolated, 16);
  // No catalogue entry has the Point kind, so a descriptor built by hand covers it.
  EXPECT_TRUE(KfKeyAttrDesc(KfKeyAttr::PosX, KfKeyValueType::Point, KfKeyCastType::Other)
                  .NeedsInterpolatable());
}

}  // namespace
