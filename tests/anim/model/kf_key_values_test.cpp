/*
 * Tests the structured values a key frame can hold: colour blends, palettes, vertex offsets, user
 * data and sounds. Interpolation takes a start and an end value with a curve and a time, and
 * either fills the receiver or, through GetInterpolated, returns a new object. The shared
 * templates near the end put the classes through cloning and type-erased calls, using ToString to
 * compare contents. Results are integers, so the expected numbers include truncation.
 */
#include "anim/model/kf_key_values.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "anim/model/kf_curve.h"
#include "anim/model/kf_interpolation.h"
#include "engine/core/log.h"

namespace {

KfCurveParams Curve(KfInterpolationType t, float st = 0, float sv = 0, float et = 0, float ev = 0) {
  KfCurveParams c;
  c.Type = t;
  c.StartT = st;
  c.StartV = sv;
  c.EndT = et;
  c.EndV = ev;
  return c;
}

// Gives all n colours the same value c; n is 1 for a single colour and 4 for one colour per
// corner.
KfColorBlendKeyValue Blend(KfColorBlendTarget t, KfColorBlendOperation op, KfColorRef c,
                           int n = 1) {
  KfColorBlendKeyValue v(n);
  v.Target = t;
  v.Operation = op;
  for (auto& x : v.Colors) x = c;
  return v;
}

TEST(KfColorBlendKeyValue, Construction) {
  // Zero colours is a legal size and gives an empty list.
  KfColorBlendKeyValue none(0);
  EXPECT_TRUE(none.Colors.empty());
  KfColorBlendKeyValue four(4);
  ASSERT_EQ(four.Colors.size(), 4u);
  EXPECT_EQ(four.Target, KfColorBlendTarget::None);
  EXPECT_EQ(four.Operation, KfColorBlendOperation::Mix);
  for (const auto& c : four.Colors) EXPECT_EQ(c.A, 0);
}

// Each row blends one colour from start to end. While both ends have a target, all channels blend,
// and the start's target and operation hold until time 1, when the end's take over. An end without
// a target lends no colour: the other end's RGB is kept and only alpha moves.
TEST(KfColorBlendKeyValue, InterpolationTable) {
  using T = KfColorBlendTarget;
  using O = KfColorBlendOperation;
  struct Case {
    const char* name;
    KfColorBlendKeyValue start, end;
    float time;
    KfColorRef want;
    T target;
    O op;
  };
  // Worked values: halfway from 0 to 255 is 127.5, truncated to 127. Fading out from alpha 255 at
  // 0.5 also gives 127 with the red unchanged. Fading in to alpha 200 at 0.25 gives 50, and the
  // stored colour {9, 9, 9} of the start without a target is ignored.
  const Case cases[] = {
      {"both coloured",
       Blend(T::Overall, O::Mul, {0, 0, 0, 0}),
       Blend(T::Vertex, O::Add, {255, 255, 255, 255}),
       0.5f,
       {127, 127, 127, 127},
       T::Overall,
       O::Mul},
      {"at the end key",
       Blend(T::Overall, O::Mul, {0, 0, 0, 0}),
       Blend(T::Vertex, O::Add, {200, 200, 200, 200}),
       1.0f,
       {200, 200, 200, 200},
       T::Vertex,
       O::Add},
      {"towards no target",
       Blend(T::Overall, O::Mul, {255, 0, 0, 255}),
       Blend(T::None, O::Sub, {0, 0, 0, 0}),
       0.5f,
       {255, 0, 0, 127},
       T::Overall,
       O::Mul},
      {"no target reached",
       Blend(T::Overall, O::Mul, {255, 0, 0, 255}),
       Blend(T::None, O::Sub, {0, 0, 0, 0}),
       1.0f,
       {255, 0, 0, 0},
       T::None,
       O::Sub},
      {"from no target",
       Blend(T::None, O::Non, {9, 9, 9, 0}),
       Blend(T::Vertex, O::Sub, {100, 50, 20, 200}),
       0.25f,
       {100, 50, 20, 50},
       T::Vertex,
       O::Sub},
  };
  for (const Case& c : cases) {
    KfObject o =
        c.start.GetInterpolated(Curve(KfInterpolationType::Linear), c.time, c.start, c.end, 0, 10);
    auto* v = dynamic_cast<KfColorBlendKeyValue*>(o.get());
    ASSERT_NE(v, nullptr) << c.name;
    ASSERT_EQ(v->Colors.size(), 1u) << c.name;
    EXPECT_EQ(v->Colors[0].R, c.want.R) << c.name;
    EXPECT_EQ(v->Colors[0].G, c.want.G) << c.name;
    EXPECT_EQ(v->Colors[0].B, c.want.B) << c.name;
    EXPECT_EQ(v->Colors[0].A, c.want.A) << c.name;
    EXPECT_EQ(v->Target, c.target) << c.name;
    EXPECT_EQ(v->Operation, c.op) << c.name;
  }
}

// With no target at either end there is no colour to blend. The error is logged once and nothing
// is thrown; the caller gets an object in its default state.
TEST(KfColorBlendKeyValue, BothWithoutTargetIsAnError) {
  engine::LogCapture log;
  KfColorBlendKeyValue a =
      Blend(KfColorBlendTarget::None, KfColorBlendOperation::Add, {1, 2, 3, 4});
  KfObject o = a.GetInterpolated(Curve(KfInterpolationType::Linear), 0.5f, a, a, 0, 10);
  auto* v = dynamic_cast<KfColorBlendKeyValue*>(o.get());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(log.Count("Must not come here.", engine::LogLevel::Error), 1);
  EXPECT_EQ(v->Target, KfColorBlendTarget::None);
  // Mix is the default of a new object, not the Add held by both inputs; likewise red is 0 and not
  // 1.
  EXPECT_EQ(v->Operation, KfColorBlendOperation::Mix);
  EXPECT_EQ(v->Colors[0].R, 0);
}

// The result is sized like the end value, so a start with one colour cannot supply the four that
// are needed and the call throws.
TEST(KfColorBlendKeyValue, ShortKeysAreRefused) {
  KfColorBlendKeyValue one = Blend(KfColorBlendTarget::Overall, KfColorBlendOperation::Mix, {});
  KfColorBlendKeyValue four = Blend(KfColorBlendTarget::Vertex, KfColorBlendOperation::Mix, {}, 4);
  EXPECT_THROW(one.GetInterpolated(Curve(KfInterpolationType::Linear), 0.5f, one, four, 0, 1),
               KfTypeError);
}

TEST(KfColorBlendKeyValue, CloneIsANewEqualObject) {
  KfColorBlendKeyValue a =
      Blend(KfColorBlendTarget::Vertex, KfColorBlendOperation::Sub, {1, 2, 3, 4}, 4);
  KfObject c = a.Clone();
  auto* b = dynamic_cast<KfColorBlendKeyValue*>(c.get());
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, &a);
  EXPECT_EQ(b->Target, a.Target);
  EXPECT_EQ(b->Operation, a.Operation);
  ASSERT_EQ(b->Colors.size(), 4u);
  EXPECT_EQ(b->Colors[3].B, 3);
}

TEST(KfPaletteKeyValue, UseSwitchesAtHalfway) {
  KfPaletteKeyValue off, on;
  on.Use = true;
  on.Page = 9;
  on.Block = 200;
  // 0.49 and 0.5 sit on either side of the switch, and 0.5 itself already takes the end's Use.
  for (float t : {0.0f, 0.25f, 0.49f, 0.5f, 0.75f, 1.0f}) {
    KfPaletteKeyValue v;
    v.Interpolate(Curve(KfInterpolationType::Linear), t, off, on, 0, 10);
    EXPECT_EQ(v.Use, t >= 0.5f) << t;
  }
  KfPaletteKeyValue v;
  v.Interpolate(Curve(KfInterpolationType::Linear), 0.5f, off, on, 0, 10);
  // 9 * 0.5 is 4.5, which truncates to 4.
  EXPECT_EQ(v.Page, 4);
  EXPECT_EQ(v.Block, 100);
}

TEST(KfVertexKeyValue, CornersMoveOnStraightLinesUnderBezier) {
  // The start corners are all zero, so each expected corner is simply its end position times the
  // blend fraction.
  KfVertexKeyValue a(4), b(4);
  const KfPoint ends[4] = {{100, 0}, {0, 200}, {-300, 300}, {400, -100}};
  for (int i = 0; i < 4; ++i) b.Vertices[static_cast<size_t>(i)] = ends[i];
  // The handles are deliberately uneven. If they were applied to the coordinates directly, corners
  // with different distances to travel would get different fractions and leave their straight
  // lines.
  const KfCurveParams bez = Curve(KfInterpolationType::Bezier, 3, 0.8f, -3, 0.4f);
  for (float t : {0.1f, 0.3f, 0.5f, 0.8f}) {
    KfObject o = a.GetInterpolated(bez, t, a, b, 0, 10);
    auto* v = dynamic_cast<KfVertexKeyValue*>(o.get());
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->Vertices.size(), 4u);
    // Runs the curve once from 0 to 1 to get the common fraction, with the same key times 0 and 10
    // as the call above.
    const float rate = KfInterpolation::Interpolate(bez, t, 0.0f, 1.0f, 0, 10);
    for (int i = 0; i < 4; ++i) {
      const KfPoint& p = v->Vertices[static_cast<size_t>(i)];
      // Same fraction for every corner, up to the truncation to integers.
      EXPECT_EQ(p.X, KfTruncToInt(static_cast<float>(ends[i].X) * rate)) << t << " " << i;
      EXPECT_EQ(p.Y, KfTruncToInt(static_cast<float>(ends[i].Y) * rate)) << t << " " << i;
    }
  }
}

TEST(KfVertexKeyValue, Vertex3NegatesY) {
  KfVertexKeyValue v(4);
  v.Vertices[1] = KfPoint(3, 4);
  // Only Y changes sign: the stored point (3, 4) becomes (3, -4, 0).
  EXPECT_EQ(v.Vertex3(1), engine::Vector3(3, -4, 0));
  // An index beyond the four corners gives the zero vector instead of throwing.
  EXPECT_EQ(v.Vertex3(7), engine::Vector3(0, 0, 0));
  EXPECT_TRUE(KfVertexKeyValue(0).Vertices.empty());
}

TEST(KfUserDataKeyValue, CopiesAreIndependent) {
  KfUserDataKeyValue a;
  EXPECT_FALSE(a.Rect.has_value());
  EXPECT_FALSE(a.String.has_value());
  a.IsRect = true;
  a.Rect = KfRect(1, 2, 3, 4);
  a.IsString = true;
  a.String = "hit";
  KfObject c = a.Clone();
  auto* b = dynamic_cast<KfUserDataKeyValue*>(c.get());
  ASSERT_NE(b, nullptr);
  // Changing the clone's rectangle must leave the source's Left at 1, which shows that the
  // optional is copied by value.
  b->Rect->Left = 99;
  EXPECT_EQ(a.Rect->Left, 1);
  EXPECT_EQ(*b->String, "hit");
  EXPECT_FALSE(b->Point.has_value());
}

// Clone gives a new object of the receiver's class with the same fields.
template <class T>
void ExpectClone(const T& v) {
  // Clone returns the base type, so the cast below also proves that the class was preserved.
  KfObject c = v.Clone();
  const auto* copy = dynamic_cast<const T*>(c.get());
  ASSERT_NE(copy, nullptr) << v.ToString();
  EXPECT_NE(copy, &v);
  EXPECT_EQ(copy->ToString(), v.ToString());
}

// Type-erased interpolation makes a fresh object of the class sized like end and leaves the
// receiver alone; an operand of another class is refused, naming the class.
template <class T>
void ExpectTypeErasedInterpolation(const T& start, const T& end) {
  const KfCurveParams linear = Curve(KfInterpolationType::Linear);
  // Snapshot for checking later that GetInterpolated, called on start itself, did not write to it.
  const std::string before = start.ToString();
  // At time 1 the result must match end in every printed field, so no expected values have to be
  // worked out per class.
  KfObject o = start.GetInterpolated(linear, 1.0f, start, end, 0, 10);
  const auto* got = dynamic_cast<const T*>(o.get());
  ASSERT_NE(got, nullptr) << T::kClassName;
  EXPECT_NE(got, &end);
  EXPECT_EQ(got->ToString(), end.ToString()) << T::kClassName;
  EXPECT_EQ(start.ToString(), before);
  // Interpolate writes into its receiver, so it works on a copy and start stays usable as an
  // operand.
  T receiver = start;
  // Going through the base reference picks the overload that takes type-erased operands and has to
  // check their class.
  const KfValueObject& erased = end;
  EXPECT_EQ(receiver.Interpolate(linear, 1.0f, start, erased, 0, 10).ToString(), end.ToString());
  // Binding the temporary to a const reference keeps it alive to the end of the function, so the
  // pointers taken below stay valid.
  const KfValueObject& wrong = KfPoint(1, 2);
  // The wrong class is tried as the start and then as the end, because each operand needs its own
  // check.
  for (auto [s, e] :
       {std::pair<const KfValueObject*, const KfValueObject*>{&start, &wrong}, {&wrong, &end}}) {
    try {
      receiver.Interpolate(linear, 0.5f, *s, *e, 0, 10);
      // Reached only if no exception was thrown.
      ADD_FAILURE() << T::kClassName << " took a point";
    } catch (const KfTypeError& error) {
      EXPECT_NE(std::string(error.what()).find(T::kClassName), std::string::npos);
    }
  }
}

TEST(KfKeyValues, EveryClassClonesAndInterpolatesTypeErased) {
  // Four colours on both sides, so the size check passes; the operations differ, so the result at
  // time 1 must also have switched from Add to Sub.
  KfColorBlendKeyValue a =
      Blend(KfColorBlendTarget::Vertex, KfColorBlendOperation::Add, {10, 20, 30, 40}, 4);
  KfColorBlendKeyValue b =
      Blend(KfColorBlendTarget::Vertex, KfColorBlendOperation::Sub, {50, 60, 70, 80}, 4);
  ExpectClone(a);
  ExpectTypeErasedInterpolation(a, b);

  KfPaletteKeyValue p, q;
  q.Use = true;
  q.Page = 6;
  q.Block = 9;
  ExpectClone(q);
  ExpectTypeErasedInterpolation(p, q);

  KfVertexKeyValue v(4), w(4);
  // Moving one corner off zero makes the end differ from the start, so a result that merely copied
  // the start would fail.
  w.Vertices[2] = KfPoint(-5, 7);
  ExpectClone(w);
  ExpectTypeErasedInterpolation(v, w);

  // User data and sounds are only cloned here, not interpolated.
  KfUserDataKeyValue u;
  u.IsNum = true;
  u.Num = 3;
  ExpectClone(u);
  KfSoundKeyValue sound;
  sound.SoundId = 4;
  sound.Volume = 200;
  ExpectClone(sound);
}

}  // namespace
