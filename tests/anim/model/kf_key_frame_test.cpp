/*
 * Checks what a new key holds, when EqualsValue takes two keys as alike, and how values pass
 * through the untyped ObjectValue and SetObjectValue. Alikeness depends on value and curve but not
 * on time. Plain values are compared as numbers, structured ones by the object they point to. A
 * write of the wrong type throws and leaves the key as it was.
 */
#include "anim/model/kf_key_frame.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

KfCurveParams Linear() {
  KfCurveParams c;
  c.Type = KfInterpolationType::Linear;
  return c;
}

TEST(KfKeyFrame, NewKeyDefaults) {
  KfFloatKeyFrame f;
  EXPECT_EQ(f.Value, 0.0f);
  EXPECT_EQ(f.Time(), 0);
  EXPECT_EQ(f.ValueType(), KfKeyValueType::Data);
  EXPECT_FALSE(f.Curve().has_value());
  KfVertexKeyFrame v;
  EXPECT_EQ(v.Value, nullptr);
}

TEST(KfKeyFrame, EqualsValueTable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    KfFloatKeyFrame a, b;
    bool alike;
  };
  // A NaN value is alike to NaN, which a plain == would deny, while +0 and -0 are alike just as
  // under ==.
  const Case cases[] = {
      {"NaN and NaN, no curves", {0, nan}, {3, nan}, true},
      {"1 with and without curve", {0, 1.0f, Linear()}, {0, 1.0f}, false},
      {"+0 and -0", {0, 0.0f}, {0, -0.0f}, true},
      {"different values", {0, 1.0f, Linear()}, {0, 2.0f, Linear()}, false},
      {"times do not matter", {0, 1.0f, Linear()}, {9, 1.0f, Linear()}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.a.EqualsValue(c.b), c.alike) << c.name;

  KfIntKeyFrame i1(0, 5, Linear()), i2(10, 5, Linear());
  EXPECT_TRUE(i1.EqualsValue(i2));
  KfCurveParams nanCurve = Linear();
  // NaN inside a curve follows the ordinary float rule instead, so n1 is not even alike to itself.
  nanCurve.StartT = nan;
  KfIntKeyFrame n1(0, 5, nanCurve);
  EXPECT_FALSE(n1.EqualsValue(n1)) << "a NaN curve equals no curve";
}

TEST(KfKeyFrame, StructuredKeysCompareIdentity) {
  auto a = std::make_shared<KfColorBlendKeyValue>(1);
  auto b = std::make_shared<KfColorBlendKeyValue>(1);
  KfColorBlendKeyFrame ka(0, a), kb(5, b), ka2(5, a);
  EXPECT_FALSE(ka.EqualsValue(kb)) << "equal fields, distinct objects";
  EXPECT_TRUE(ka.EqualsValue(ka));
  EXPECT_TRUE(ka.EqualsValue(ka2));
}

TEST(KfKeyFrame, EqualsValueWithAnotherClassIsATypeError) {
  KfIntKeyFrame i(0, 1);
  KfFloatKeyFrame f(0, 1.0f);
  EXPECT_THROW((void)i.EqualsValue(f), KfTypeError);
}

TEST(KfKeyFrame, ObjectValueRoundTrip) {
  KfIntKeyFrame i;
  i.SetObjectValue(KfValue(int32_t{7}));
  EXPECT_EQ(std::get<int32_t>(i.ObjectValue()), 7);
  // Plain kinds need exactly their type.
  EXPECT_THROW(i.SetObjectValue(KfValue(7.0f)), KfTypeError);
  // A bool is refused as well, though C++ itself would convert it to int.
  EXPECT_THROW(i.SetObjectValue(KfValue(true)), KfTypeError);
  EXPECT_EQ(i.Value, 7) << "unchanged after a failed write";

  KfPaletteKeyFrame p;
  auto pal = std::make_shared<KfPaletteKeyValue>();
  p.SetObjectValue(KfValue(KfObject(pal)));
  EXPECT_EQ(std::get<KfObject>(p.ObjectValue()), pal) << "the object itself, not a copy";
  EXPECT_THROW(p.SetObjectValue(KfValue(KfObject(std::make_shared<KfSoundKeyValue>()))),
               KfTypeError);
  EXPECT_THROW(p.SetObjectValue(KfValue(int32_t{1})), KfTypeError);
  EXPECT_EQ(p.Value, pal);
  // An empty pointer has no class that could mismatch, so it is accepted where the sound value was
  // refused.
  p.SetObjectValue(KfValue(KfObject()));
  EXPECT_EQ(p.Value, nullptr) << "absent stores absent";
}

}  // namespace
