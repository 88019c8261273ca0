#include "anim/model/kf_interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "anim/model/kf_key_frame.h"

namespace {

KfCurveParams Curve(KfInterpolationType type, float st = 0, float sv = 0, float et = 0,
                    float ev = 0) {
  KfCurveParams c;
  c.Type = type;
  c.StartT = st;
  c.StartV = sv;
  c.EndT = et;
  c.EndV = ev;
  return c;
}

TEST(KfInterpolation, LinearFloatAndInt) {
  EXPECT_FLOAT_EQ(KfInterpolation::Linear(0.5f, 0.0f, 10.0f), 5.0f);
  EXPECT_FLOAT_EQ(KfInterpolation::Linear(0.25f, 10.0f, 0.0f), 7.5f);
  // The integer kind truncates toward zero.
  EXPECT_EQ(KfInterpolation::Linear(0.5f, int32_t{0}, int32_t{3}), 1);
  EXPECT_EQ(KfInterpolation::Linear(0.5f, int32_t{0}, int32_t{-3}), -1);
}

TEST(KfInterpolation, HermiteUsesHandleValues) {
  struct Case {
    float t, s, e, sp, ep, want;
  };
  const Case cases[] = {
      {0.5f, 0, 100, 0, 100, 50.0f},     // both slopes 0
      {0.5f, 0, 100, 100, 100, 62.5f},   // start slope 100
      {0.25f, 0, 100, 0, 100, 15.625f},  // smooth step
      {0.0f, 0, 100, 40, -7, 0.0f},     {1.0f, 0, 100, 40, -7, 100.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(KfInterpolation::Hermite(c.t, c.s, c.e, c.sp, c.ep), c.want) << c.t;
  }
  EXPECT_EQ(KfInterpolation::Hermite(0.5f, int32_t{0}, int32_t{100}, 100.0f, 100.0f), 62);
}

TEST(KfInterpolation, BezierBisectsEightTimesWithoutExactEnds) {
  struct Case {
    float time, want, tol;
  };
  // Keys at frames 0 and 10, values 0 and 100, zero offsets: the final u is an odd multiple
  // of 1/512, so even the ends are missed slightly.
  const Case cases[] = {
      {0.5f, 50.293f, 0.001f},
      {0.0f, 0.00114f, 0.00001f},
      {1.0f, 99.9989f, 0.0001f},
  };
  for (const Case& c : cases) {
    const float v = KfInterpolation::Bezier(c.time, 0, 0, 10, 100, 0, 0, 0, 0);
    EXPECT_NEAR(v, c.want, c.tol) << c.time;
    EXPECT_NE(v, c.time * 100.0f);
  }
  // u = 257/512 exactly: y(u) of the straight-line cubic equals 100 * B(u).
  const double u = 257.0 / 512.0, r = 1 - u;
  const double y = 3 * u * u * r * 100 + u * u * u * 100;
  EXPECT_NEAR(KfInterpolation::Bezier(0.5f, 0, 0, 10, 100, 0, 0, 0, 0), y, 1e-4);
}

TEST(KfInterpolation, BezierWithNanTimeStillReturnsANumberOfSteps) {
  // x(u) > NaN is never true, so u always grows: 511/512.
  const float v =
      KfInterpolation::Bezier(std::numeric_limits<float>::quiet_NaN(), 0, 0, 10, 100, 0, 0, 0, 0);
  const double u = 511.0 / 512.0, r = 1 - u;
  EXPECT_NEAR(v, 3 * u * u * r * 100 + u * u * u * 100, 1e-3);
}

TEST(KfInterpolation, InterpolateChoosesByCurveType) {
  const int32_t st = 0, et = 10;
  struct Case {
    KfCurveParams curve;
    float want;
  };
  const Case cases[] = {
      {Curve(KfInterpolationType::Linear), 25.0f},
      {Curve(KfInterpolationType::Hermite, 0, 0, 0, 100), 15.625f},
      {Curve(KfInterpolationType::None), 0.0f},
      {Curve(static_cast<KfInterpolationType>(4)), 0.0f},
      {Curve(static_cast<KfInterpolationType>(-1)), 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(KfInterpolation::Interpolate(c.curve, 0.25f, 0.0f, 100.0f, st, et), c.want)
        << KfEnumText(c.curve.Type);
  }
  // Bezier takes the key times as its time axis.
  EXPECT_NEAR(
      KfInterpolation::Interpolate(Curve(KfInterpolationType::Bezier), 0.5f, 0.0f, 100.0f, st, et),
      50.293f, 0.001f);
}

TEST(KfInterpolation, InterpolateKinds) {
  const KfCurveParams lin = Curve(KfInterpolationType::Linear);
  EXPECT_FLOAT_EQ(KfInterpolation::Interpolate(lin, 0.5f, uint8_t{0}, uint8_t{255}, 0, 1), 127.5f);
  EXPECT_EQ(KfInterpolation::Interpolate(lin, 0.5f, int32_t{0}, int32_t{5}, 0, 1), 2);
  EXPECT_FLOAT_EQ(KfInterpolation::Interpolate(lin, 0.25f, KfValue(true), KfValue(false), 0, 1),
                  0.75f);
  EXPECT_FLOAT_EQ(KfInterpolation::Interpolate(lin, 0.5f, KfValue(int32_t{2}), KfValue(4.0f), 0, 1),
                  3.0f);
  EXPECT_THROW(KfInterpolation::Interpolate(lin, 0.5f, KfValue(KfObject()), KfValue(1.0f), 0, 1),
               KfTypeError);
}

TEST(KfInterpolation, Truncation) {
  struct Case {
    float f;
    int32_t i;
    uint8_t b;
  };
  const Case cases[] = {
      {2.9f, 2, 2},
      {-2.9f, -2, 254},
      {256.7f, 256, 0},
      {-1.2f, -1, 255},
      {127.5f, 127, 127},
      {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<int32_t>::min(), 0},
      {3e9f, std::numeric_limits<int32_t>::min(), static_cast<uint8_t>(3000000000ll & 0xFF)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KfTruncToInt(c.f), c.i) << c.f;
    EXPECT_EQ(KfTruncToByte(c.f), c.b) << c.f;
  }
}

TEST(KfInterpolation, InterpolateKeyValueNormalisesTime) {
  KfFloatKeyFrame prev(10, 0.0f, Curve(KfInterpolationType::Linear));
  KfFloatKeyFrame next(20, 100.0f, Curve(KfInterpolationType::None));
  EXPECT_EQ(std::get<float>(KfInterpolation::InterpolateKeyValue(prev, next, 15)), 50.0f);
  EXPECT_EQ(std::get<float>(KfInterpolation::InterpolateKeyValue(prev, next, 12)), 20.0f);
  // Equal key times give t = 0.
  KfFloatKeyFrame same(10, 100.0f);
  EXPECT_EQ(std::get<float>(KfInterpolation::InterpolateKeyValue(prev, same, 15)), 0.0f);
}

TEST(KfInterpolation, InterpolateKeyValueOnlyEarlierCurveCounts) {
  KfIntKeyFrame prev(0, 0, Curve(KfInterpolationType::None));
  KfIntKeyFrame next(10, 100, Curve(KfInterpolationType::Linear));
  // A None curve holds the earlier value, whatever the later key says; plain values keep their
  // type.
  EXPECT_EQ(std::get<int32_t>(KfInterpolation::InterpolateKeyValue(prev, next, 5)), 0);
  // Without a curve the value is held as well.
  KfIntKeyFrame bare(0, 7);
  EXPECT_EQ(std::get<int32_t>(KfInterpolation::InterpolateKeyValue(bare, next, 5)), 7);
  // An integer key interpolates to a float; the track decides the rounding.
  KfIntKeyFrame lin(0, 0, Curve(KfInterpolationType::Linear));
  KfIntKeyFrame five(2, 5);
  EXPECT_EQ(std::get<float>(KfInterpolation::InterpolateKeyValue(lin, five, 1)), 2.5f);
}

TEST(KfInterpolation, InterpolateKeyValueStructured) {
  auto a = std::make_shared<KfPaletteKeyValue>();
  auto b = std::make_shared<KfPaletteKeyValue>();
  b->Page = 10;
  KfPaletteKeyFrame prev(0, a, Curve(KfInterpolationType::Linear));
  KfPaletteKeyFrame next(10, b);
  KfValue v = KfInterpolation::InterpolateKeyValue(prev, next, 5);
  auto got = std::dynamic_pointer_cast<KfPaletteKeyValue>(std::get<KfObject>(v));
  ASSERT_TRUE(got);
  EXPECT_NE(got, a);
  EXPECT_EQ(got->Page, 5);
  // A None curve hands out the key's own object.
  prev.SetCurve(Curve(KfInterpolationType::None));
  EXPECT_EQ(std::get<KfObject>(KfInterpolation::InterpolateKeyValue(prev, next, 5)), a);
  // An absent later value cannot be interpolated to.
  prev.SetCurve(Curve(KfInterpolationType::Linear));
  next.Value = nullptr;
  EXPECT_THROW(KfInterpolation::InterpolateKeyValue(prev, next, 5), KfTypeError);
}

}  // namespace
