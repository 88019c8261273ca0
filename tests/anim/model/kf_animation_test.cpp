#include "anim/model/kf_animation.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// Whoever holds an asset may read its images and part resources, never change them.
static_assert(std::is_const_v<decltype(KfAnimation::ImageList)::value_type::element_type>);
static_assert(std::is_const_v<decltype(KfAnimation::PartList)::value_type::element_type>);

TEST(KfAnimation, Defaults) {
  KfAnimation a;
  EXPECT_EQ(a.ScaleFactor, 1.0f);
  EXPECT_TRUE(a.PartList.empty());
  EXPECT_TRUE(a.EqualsImportedTime(0, 0));
}

TEST(KfAnimation, ImportedTimeHalves) {
  KfAnimation a;
  a.SetImportedTime(0x12345678'9ABCDEF0ll);
  // The low half has its top bit set and is stored as a negative number, which must not disturb
  // the high half.
  EXPECT_EQ(a.ImportedTime, static_cast<int32_t>(0x9ABCDEF0u));
  EXPECT_EQ(a.ImportedTimeHigh, 0x12345678);
  EXPECT_TRUE(a.EqualsImportedTime(static_cast<int32_t>(0x9ABCDEF0u), 0x12345678));
  EXPECT_FALSE(a.EqualsImportedTime(static_cast<int32_t>(0x9ABCDEF0u), 0x12345679));
  EXPECT_FALSE(a.EqualsImportedTime(0, 0x12345678));
  a.UpdateImportedTime();
  // Local ticks of any date after year 1 have a nonzero high half.
  EXPECT_GT(a.ImportedTimeHigh, 0);
}

}  // namespace
