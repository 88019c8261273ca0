/*
 * Checks the colour, point and rectangle values that curves interpolate. Each Interpolate call
 * takes a curve, a rate, two key values and two key times, computes in floating point and stores
 * integers by truncation. The expected numbers therefore pin the rounding at each step as well as
 * the formula. The type-erased calls and the array factories are covered as well.
 */
#include "anim/model/kf_value_records.h"

#include <gtest/gtest.h>

#include "anim/model/kf_curve.h"
#include "anim/model/kf_interpolation.h"

namespace {

// For Hermite curves sv and ev are the handle values; the linear tests leave them at 0.
KfCurveParams Curve(KfInterpolationType t, float sv = 0, float ev = 0) {
  KfCurveParams c;
  c.Type = t;
  c.StartV = sv;
  c.EndV = ev;
  return c;
}

TEST(KfColorRef, LinearHalfwayTruncates) {
  KfColorRef c;
  c.Interpolate(Curve(KfInterpolationType::Linear), 0.5f, KfColorRef(0, 0, 0, 0),
                KfColorRef(255, 255, 255, 255), 0, 10);
  // The midpoint is 127.5, and the fraction is dropped.
  EXPECT_EQ(c.R, 127);
  EXPECT_EQ(c.G, 127);
  EXPECT_EQ(c.B, 127);
  EXPECT_EQ(c.A, 127);
}

TEST(KfColorRef, OvershootWrapsToTheLowEightBits) {
  // Between two zero keys at t = 0.5 the Hermite result is (sp - ep) / 8: handle values make
  // it overshoot to 256.7 and -1.2; there is no clamping.
  struct Case {
    float sp;
    float raw;
    uint8_t want;
  };
  // 2053.6 / 8 = 256.7 truncates to 256, whose low byte is 0; -9.6 / 8 = -1.2 truncates to -1,
  // whose low byte is 255; 2047 / 8 = 255.875 stays in range and truncates to 255.
  const Case cases[] = {{2053.6f, 256.7f, 0}, {-9.6f, -1.2f, 255}, {2047.0f, 255.875f, 255}};
  for (const Case& c : cases) {
    EXPECT_NEAR(KfInterpolation::Hermite(0.5f, 0.0f, 0.0f, c.sp, 0.0f), c.raw, 1e-3);
    KfColorRef out;
    out.Interpolate(Curve(KfInterpolationType::Hermite, c.sp, 0), 0.5f, KfColorRef(), KfColorRef(),
                    0, 10);
    EXPECT_EQ(out.R, c.want) << c.raw;
    EXPECT_EQ(out.A, c.want) << c.raw;
  }
}

TEST(KfColorRef, LinearChannelsRoundEveryStepInSinglePrecision) {
  // (end - start) * t + start rounded after the multiply lands exactly on the integer; a fused
  // multiply-add lands one ulp below it and truncates one lower.
  struct Case {
    uint8_t start, end;
    int k, n;
    uint8_t want;
  };
  // First row: (0 - 3) * 2/3 + 3 must be exactly 1. A result just below 1 would be stored as 0.
  const Case cases[] = {
      {3, 0, 2, 3, 1}, {6, 0, 2, 3, 2}, {10, 1, 2, 3, 4}, {17, 2, 2, 3, 7}, {18, 3, 2, 3, 8},
  };
  for (const Case& c : cases) {
    const float t = static_cast<float>(c.k) / static_cast<float>(c.n);
    KfColorRef out;
    out.Interpolate(Curve(KfInterpolationType::Linear), t, KfColorRef(c.start, 0, 0, c.start),
                    KfColorRef(c.end, 0, 0, c.end), 0, c.n);
    EXPECT_EQ(out.R, c.want) << int(c.start) << " -> " << int(c.end);
    EXPECT_EQ(out.A, c.want) << int(c.start) << " -> " << int(c.end);
  }
}

TEST(KfColorRef, ConvertsToEngineColour) {
  const engine::Color c = static_cast<engine::Color>(KfColorRef(255, 0, 128, 255));
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 0.0f);
  EXPECT_NEAR(c.b, 0.50196f, 1e-5);
  EXPECT_FLOAT_EQ(c.a, 1.0f);
}

TEST(KfColorRef, TypeErasedInterpolationChecksTheClass) {
  KfColorRef c;
  // Binding a temporary to a const reference keeps it alive to the end of the test, so start can
  // be used again below.
  const KfValueObject& start = KfColorRef(0, 0, 0, 0);
  const KfValueObject& wrong = KfPoint(1, 2);
  EXPECT_THROW(c.Interpolate(Curve(KfInterpolationType::Linear), 0.5f, start, wrong, 0, 1),
               KfTypeError);
  // GetInterpolated returns a new object of the receiver's class; at rate 1 it holds the end key.
  KfObject fresh = c.GetInterpolated(Curve(KfInterpolationType::Linear), 1.0f, start,
                                     KfColorRef(10, 20, 30, 40), 0, 1);
  auto* got = dynamic_cast<KfColorRef*>(fresh.get());
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->B, 30);
  EXPECT_EQ(c.B, 0) << "the receiver is unchanged";
}

TEST(KfPoint, InterpolateAndScaleTruncateTowardZero) {
  KfPoint p;
  p.Interpolate(Curve(KfInterpolationType::Linear), 0.5f, KfPoint(0, 0), KfPoint(3, -3), 0, 1);
  // 1.5 becomes 1 and -1.5 becomes -1; rounding down would give -2 for the second. Scale does the
  // same below with 2.5 and -2.5.
  EXPECT_EQ(p.X, 1);
  EXPECT_EQ(p.Y, -1);
  KfPoint s(5, -5);
  s.Scale(0.5f);
  EXPECT_EQ(s.X, 2);
  EXPECT_EQ(s.Y, -2);
  EXPECT_EQ(KfPoint(3, 4).ToString(), "X: 3, Y: 4");
}

TEST(KfRect, SizeConversionAndInterpolation) {
  const KfRect r(10, 20, 74, 52);
  EXPECT_EQ(r.Width(), 64);
  EXPECT_EQ(r.Height(), 32);
  EXPECT_EQ(r.WH(), engine::Vector2(64, 32));
  // The engine rectangle takes a position and a size, so right 74 and bottom 52 turn into width 64
  // and height 32.
  EXPECT_EQ(static_cast<engine::Rect>(r), engine::Rect(10, 20, 64, 32));
  KfRect m;
  m.Interpolate(Curve(KfInterpolationType::Linear), 0.25f, KfRect(0, 0, 0, 0), KfRect(4, 8, 12, 17),
                0, 4);
  EXPECT_EQ(m.Left, 1);
  EXPECT_EQ(m.Top, 2);
  EXPECT_EQ(m.Right, 3);
  // 17 * 0.25 = 4.25 is cut to 4.
  EXPECT_EQ(m.Bottom, 4);
}

TEST(KfValueRecords, CreateArray) {
  EXPECT_EQ(KfColorRef::CreateArray(3).size(), 3u);
  EXPECT_EQ(KfPoint::CreateArray(0).size(), 0u);
  // A negative count gives an empty array instead of an error.
  EXPECT_EQ(KfRect::CreateArray(-1).size(), 0u);
  for (const KfRect& r : KfRect::CreateArray(2)) EXPECT_EQ(r.Right, 0);
}

}  // namespace
