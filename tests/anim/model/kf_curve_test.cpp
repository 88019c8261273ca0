/*
 * Checks that a new curve is None and that Equals compares the type and the floats exactly, with
 * no tolerance.
 */
#include "anim/model/kf_curve.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(KfCurveParams, NewCurveIsNone) {
  KfCurveParams c;
  EXPECT_TRUE(c.IsNone());
  EXPECT_EQ(c.StartT, 0.0f);
  EXPECT_EQ(c.EndV, 0.0f);
}

TEST(KfCurveParams, EqualsComparesTypeAndExactFloats) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  KfCurveParams a;
  a.Type = KfInterpolationType::Bezier;
  a.StartT = 1;
  a.StartV = 2;
  a.EndT = -3;
  a.EndV = 4;
  KfCurveParams b = a;
  EXPECT_TRUE(a.Equals(b));
  b.Type = KfInterpolationType::Hermite;
  EXPECT_FALSE(a.Equals(b));
  b = a;
  b.EndV = 4.0001f;
  EXPECT_FALSE(a.Equals(b));
  b = a;
  b.StartT = 0.0f;
  // 0.0f and -0.0f compare equal although their bits differ, so Equals can't be replaced by a
  // bytewise comparison.
  a.StartT = -0.0f;
  EXPECT_TRUE(a.Equals(b));
  // A NaN parameter equals no curve, itself included.
  a.StartT = nan;
  EXPECT_FALSE(a.Equals(a));
}

}  // namespace
