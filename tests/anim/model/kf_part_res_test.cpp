/*
 * Checks how a part turns sparse keyframes into per-frame tables and how its accessors read them
 * back. A test fills the public key lists, calls CreateAttrValues with a frame count and then asks
 * for frames before, on, between and after the keys, and past the end. The keys have to be in
 * place before that call, since it builds the tables from them. A table entry either holds a
 * computed value or refers to a key by index, and a track that cannot change is kept as a single
 * entry. The last tests cover access by attribute id, texture coordinates, corner positions and
 * inheritance, which mostly need no table.
 */
#include "anim/model/kf_part_res.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"

namespace {

// Gives a curve whose values move in proportion to time, so the expected numbers below can be
// worked out by hand from two keys.
KfCurveParams Linear() {
  KfCurveParams c;
  c.Type = KfInterpolationType::Linear;
  return c;
}

// Default parameters. They have to compare unequal to Linear(), because AlikeKeysGiveOneEntry
// relies on the curve being the only difference between two keys of equal value.
KfCurveParams NoneCurve() {
  return KfCurveParams();
}

// Makes a new object on each call, so tests can compare pointers to tell a key's own value from an
// interpolated copy. All count colours are set alike; two neighbouring keys need the same count to
// be interpolated.
std::shared_ptr<KfColorBlendKeyValue> Blend(KfColorBlendTarget target, KfColorBlendOperation op,
                                            KfColorRef color, int count = 1) {
  auto v = std::make_shared<KfColorBlendKeyValue>(count);
  v->Target = target;
  v->Operation = op;
  for (auto& c : v->Colors) c = color;
  return v;
}

// Each attribute's key list and value array are of the classes its value kind gives (a member
// of another type does not compile).
template <class Key, class Slot>
constexpr bool Holds(std::vector<Key> KfPartRes::*, std::vector<Slot> KfPartRes::*) {
  // The result carries no information: the check is whether template deduction accepts the two
  // member pointers with the Key and Slot named at the call.
  return true;
}
using R = KfPartRes;
static_assert(Holds<KfIntKeyFrame, KfIntAttrValue>(&R::PosXKeys, &R::PosXValues));
static_assert(Holds<KfIntKeyFrame, KfIntAttrValue>(&R::PosYKeys, &R::PosYValues));
static_assert(Holds<KfFloatKeyFrame, KfFloatAttrValue>(&R::AngleKeys, &R::AngleValues));
static_assert(Holds<KfFloatKeyFrame, KfFloatAttrValue>(&R::ScaleXKeys, &R::ScaleXValues));
static_assert(Holds<KfFloatKeyFrame, KfFloatAttrValue>(&R::ScaleYKeys, &R::ScaleYValues));
static_assert(Holds<KfFloatKeyFrame, KfFloatAttrValue>(&R::TransKeys, &R::TransValues));
static_assert(Holds<KfIntKeyFrame, KfIntAttrValue>(&R::PrioKeys, &R::PrioValues));
static_assert(Holds<KfBoolKeyFrame, KfBoolAttrValue>(&R::FlipHKeys, &R::FlipHValues));
static_assert(Holds<KfBoolKeyFrame, KfBoolAttrValue>(&R::FlipVKeys, &R::FlipVValues));
static_assert(Holds<KfBoolKeyFrame, KfBoolAttrValue>(&R::HideKeys, &R::HideValues));
static_assert(Holds<KfColorBlendKeyFrame, KfColorBlendAttrValue>(&R::PartsColKeys,
                                                                 &R::PartsColValues));
static_assert(Holds<KfPaletteKeyFrame, KfPaletteAttrValue>(&R::PartsPalKeys, &R::PartsPalValues));
static_assert(Holds<KfVertexKeyFrame, KfVertexAttrValue>(&R::VertexKeys, &R::VertexValues));
static_assert(Holds<KfUserDataKeyFrame, KfUserDataAttrValue>(&R::UserKeys, &R::UserValues));
static_assert(Holds<KfSoundKeyFrame, KfSoundAttrValue>(&R::SoundKeys, &R::SoundValues));
static_assert(Holds<KfIntKeyFrame, KfIntAttrValue>(&R::ImageOffsetXKeys, &R::ImageOffsetXValues));
static_assert(Holds<KfIntKeyFrame, KfIntAttrValue>(&R::ImageOffsetYKeys, &R::ImageOffsetYValues));
static_assert(Holds<KfIntKeyFrame, KfIntAttrValue>(&R::ImageOffsetWKeys, &R::ImageOffsetWValues));
static_assert(Holds<KfIntKeyFrame, KfIntAttrValue>(&R::ImageOffsetHKeys, &R::ImageOffsetHValues));
static_assert(Holds<KfIntKeyFrame, KfIntAttrValue>(&R::OriginOffsetXKeys, &R::OriginOffsetXValues));
static_assert(Holds<KfIntKeyFrame, KfIntAttrValue>(&R::OriginOffsetYKeys, &R::OriginOffsetYValues));
// Prio answers its integer widened to a float.
static_assert(std::is_same_v<decltype(R().Prio(0)), float>);
// Structured values are answered by pointer, which lets null stand for "no blend on this frame".
static_assert(std::is_same_v<decltype(R().PartsCol(0)), const KfColorBlendKeyValue*>);

TEST(KfPartRes, NewResourceDefaults) {
  KfPartRes r;
  EXPECT_EQ(r.Type, KfPartType::Normal);
  EXPECT_EQ(r.SrcObjType, KfSourceObjectType::Anim);
  EXPECT_EQ(r.AlphaBlendType, KfAlphaBlendOperation::Non);
  EXPECT_EQ(r.ParentId, 0);
  // IsRoot and HasParent are both true on a new part, so neither can be used as the negation of
  // the other. A ParentId of 0 counts as having a parent.
  EXPECT_TRUE(r.IsRoot());
  EXPECT_TRUE(r.HasParent());
  EXPECT_FALSE(r.HasTrancparency);
  EXPECT_EQ(r._hasAttrFlags, KfKeyAttrFlags::None);
  EXPECT_TRUE(r.UVs.empty());
  EXPECT_TRUE(r.OrgVertices.empty());
}

TEST(KfPartRes, AccessorsWithoutKeysGiveDefaults) {
  KfPartRes r;
  r.CreateAttrValues(10);
  // Frame 100 lies far past the 10 built frames: accessors have to accept such a frame and still
  // give the default.
  for (int f : {0, 5, 100}) {
    EXPECT_EQ(r.PosX(f), 0);
    EXPECT_EQ(r.PosY(f), 0);
    EXPECT_EQ(r.Angle(f), 0.0f);
    EXPECT_EQ(r.ScaleX(f), 1.0f);
    EXPECT_EQ(r.ScaleY(f), 1.0f);
    EXPECT_EQ(r.Trans(f), 1.0f);
    EXPECT_EQ(r.Prio(f), 0.0f);
    EXPECT_FALSE(r.FlipH(f));
    EXPECT_FALSE(r.FlipV(f));
    // A part without Hide keys is always hidden.
    EXPECT_TRUE(r.IsBeforeFirstKey(f));
    EXPECT_TRUE(r.Hide(f));
    EXPECT_EQ(r.PartsCol(f), nullptr);
    EXPECT_EQ(r.PartsPal(f), nullptr);
    EXPECT_EQ(r.Vertex(f), nullptr);
    EXPECT_EQ(r.User(f), nullptr);
    EXPECT_EQ(r.Sound(f), nullptr);
    EXPECT_EQ(r.ImageOffsetX(f), 0);
    EXPECT_EQ(r.ImageOffsetY(f), 0);
    EXPECT_EQ(r.ImageOffsetW(f), 0);
    EXPECT_EQ(r.ImageOffsetH(f), 0);
    EXPECT_EQ(r.OriginOffsetX(f), 0);
    EXPECT_EQ(r.OriginOffsetY(f), 0);
  }
  // Building sets FrameNum even when no attribute has keys, but it raises no attribute flag.
  EXPECT_EQ(r._hasAttrFlags, KfKeyAttrFlags::None);
  EXPECT_EQ(r.FrameNum, 10);
}

TEST(KfPartRes, IntegerTrackRoundsHalvesToEven) {
  KfPartRes r;
  // The keys rise by 5 over 10 frames, which puts every odd frame up to 9 exactly on a half and so
  // exposes the rounding rule.
  r.PosXKeys = {KfIntKeyFrame(0, 0, Linear()), KfIntKeyFrame(10, 5, Linear())};
  r.CreateAttrValues(20);
  // The two keys differ, so the table has one entry for each of the 20 frames, including those
  // after the last key.
  ASSERT_EQ(r.PosXValues.size(), 20u);
  EXPECT_TRUE(r.HasAttrFlags(KfKeyAttrFlags::PosX));
  struct Case {
    int frame, want;
  };
  // value = frame / 2: 1.5 -> 2, 2.5 -> 2, 3.5 -> 4, 4.5 -> 4.
  const Case cases[] = {{0, 0}, {1, 0},  {3, 2},  {4, 2},  {5, 2}, {7, 4},
                        {9, 4}, {10, 5}, {15, 5}, {19, 5}, {25, 5}};
  // Frames 15 and 19 are inside the table but after the last key, and 25 is past the table; all
  // three stay at the last key's 5.
  for (const Case& c : cases) EXPECT_EQ(r.PosX(c.frame), c.want) << "frame " << c.frame;
  // The frame on a key holds the key's value; frames after the last key refer to it.
  EXPECT_TRUE(r.PosXValues[0].HasValue());
  // Frame 5 lies between the keys, so its rounded 2 is stored in the entry itself rather than read
  // from a key.
  EXPECT_TRUE(r.PosXValues[5].HasValue());
  EXPECT_EQ(r.PosXValues[10].RefKeyIndex(), 1);
  EXPECT_EQ(r.PosXValues[19].RefKeyIndex(), 1);
}

TEST(KfPartRes, FloatTrackKeepsInterpolatedFloats) {
  KfPartRes r;
  // The step is (20 - 10) / (6 - 2) = 2.5 a frame, so frame 3 is 12.5 and frame 5 is 10 + 3 * 2.5
  // = 17.5. An integer track would have rounded both.
  r.AngleKeys = {KfFloatKeyFrame(2, 10.0f, Linear()), KfFloatKeyFrame(6, 20.0f, Linear())};
  r.CreateAttrValues(8);
  struct Case {
    int frame;
    float want;
  };
  const Case cases[] = {{0, 10.0f}, {1, 10.0f}, {2, 10.0f}, {3, 12.5f},
                        {5, 17.5f}, {6, 20.0f}, {7, 20.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(r.Angle(c.frame), c.want) << "frame " << c.frame;
  // Frames before the first key refer to it.
  EXPECT_EQ(r.AngleValues[0].RefKeyIndex(), 0);
  EXPECT_EQ(r.AngleValues[1].RefKeyIndex(), 0);
}

TEST(KfPartRes, AlikeKeysGiveOneEntry) {
  KfPartRes r;
  // These keys differ in time alone. Value and curve are the same, so no frame can give anything
  // but 2 and one entry serves them all.
  r.ScaleXKeys = {KfFloatKeyFrame(0, 2.0f, Linear()), KfFloatKeyFrame(4, 2.0f, Linear()),
                  KfFloatKeyFrame(9, 2.0f, Linear())};
  // Equal values but different curves are not alike.
  r.ScaleYKeys = {KfFloatKeyFrame(0, 2.0f, Linear()), KfFloatKeyFrame(4, 2.0f, NoneCurve())};
  r.CreateAttrValues(10);
  EXPECT_EQ(r.ScaleXValues.size(), 1u);
  EXPECT_EQ(r.ScaleYValues.size(), 10u);
  // Frames 3, 9 and 40 are beyond the single entry, so the accessor must not use the frame as a
  // plain index into the table.
  for (int f : {0, 3, 9, 40}) EXPECT_EQ(r.ScaleX(f), 2.0f);
}

TEST(KfPartRes, SingleKeyTracks) {
  KfPartRes r;
  // The part is hidden before its first Hide key and shown from frame 5 on, so this one key yields
  // two different answers. FlipH and Prio take their first key's value on earlier frames too,
  // which makes them constant.
  r.HideKeys = {KfBoolKeyFrame(5, false)};
  r.FlipHKeys = {KfBoolKeyFrame(5, true)};
  r.PrioKeys = {KfIntKeyFrame(3, 7)};
  r.CreateAttrValues(10);
  // A single hiding-off key needs every frame; other single keys need one entry.
  EXPECT_EQ(r.HideValues.size(), 10u);
  EXPECT_EQ(r.FlipHValues.size(), 1u);
  EXPECT_EQ(r.PrioValues.size(), 1u);
  // Runs to 11 although 10 frames are built, so that the last two reads go past the table for the
  // full-length and the one-entry tracks alike.
  for (int f = 0; f < 12; ++f) {
    EXPECT_EQ(r.Hide(f), f < 5) << f;
    EXPECT_EQ(r.IsBeforeFirstKey(f), f < 5) << f;
    // Before the first key the first key's value stands.
    EXPECT_TRUE(r.FlipH(f));
    EXPECT_EQ(r.Prio(f), 7.0f);
  }
  KfPartRes shown;
  // With a hiding-on key the answer is true before frame 2, by the rule for frames ahead of the
  // first key, and true after it, by the key's value. The track is constant and one entry is
  // enough.
  shown.HideKeys = {KfBoolKeyFrame(2, true)};
  shown.CreateAttrValues(10);
  EXPECT_EQ(shown.HideValues.size(), 1u);
  for (int f = 0; f < 10; ++f) EXPECT_TRUE(shown.Hide(f));
}

// These kinds have no in-between values, so the Linear curves on the keys have no effect. Each
// entry refers to a key instead of holding a value, and User and Sound hand out that key's own
// object.
TEST(KfPartRes, OnOffUserAndSoundTakeTheMostRecentKey) {
  KfPartRes r;
  r.HideKeys = {KfBoolKeyFrame(0, true, Linear()), KfBoolKeyFrame(4, false, Linear()),
                KfBoolKeyFrame(8, true, Linear())};
  auto u1 = std::make_shared<KfUserDataKeyValue>();
  auto u2 = std::make_shared<KfUserDataKeyValue>();
  r.UserKeys = {KfUserDataKeyFrame(2, u1, Linear()), KfUserDataKeyFrame(6, u2, Linear())};
  auto s1 = std::make_shared<KfSoundKeyValue>();
  r.SoundKeys = {KfSoundKeyFrame(1, s1, Linear())};
  r.CreateAttrValues(10);
  for (int f = 0; f < 10; ++f) {
    EXPECT_EQ(r.Hide(f), f < 4 || f >= 8) << f;
    // Frames 0 and 1 come before the first User key at 2 and still answer u1; there is no empty
    // stretch at the start, and the same goes for Sound at frame 0.
    EXPECT_EQ(r.User(f), f < 6 ? u1.get() : u2.get()) << f;
    EXPECT_EQ(r.Sound(f), s1.get());
    EXPECT_FALSE(r.HideValues[static_cast<size_t>(f)].HasValue());
    EXPECT_FALSE(r.UserValues[static_cast<size_t>(f)].HasValue());
  }
}

// The two tracks start on the same frame, 3, so the difference on frames 0 to 2 comes from the
// attribute alone: no blend at all for PartsCol, the first key's palette for PartsPal.
TEST(KfPartRes, PartsColIsNothingBeforeItsFirstKeyPartsPalIsNot) {
  KfPartRes r;
  auto c1 = Blend(KfColorBlendTarget::Overall, KfColorBlendOperation::Mul, {255, 0, 0, 255});
  auto c2 = Blend(KfColorBlendTarget::Overall, KfColorBlendOperation::Mul, {0, 0, 255, 255});
  r.PartsColKeys = {KfColorBlendKeyFrame(3, c1, Linear()), KfColorBlendKeyFrame(7, c2, Linear())};
  auto p1 = std::make_shared<KfPaletteKeyValue>();
  p1->Page = 4;
  r.PartsPalKeys = {KfPaletteKeyFrame(3, p1, Linear())};
  r.CreateAttrValues(10);
  EXPECT_TRUE(r.HasColorBlendKey());
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(r.PartsCol(f), nullptr) << f;
    EXPECT_EQ(r.PartsPal(f), p1.get()) << f;
  }
  // On a key: the key's own object; between keys: a fresh interpolated one.
  EXPECT_EQ(r.PartsCol(3), c1.get());
  const KfColorBlendKeyValue* mid = r.PartsCol(5);
  ASSERT_NE(mid, nullptr);
  EXPECT_NE(mid, c1.get());
  // Frame 5 is halfway between 3 and 7, so both channels come to 127.5. Colour channels drop the
  // fraction and give 127, where an integer track would round to the even 128.
  EXPECT_EQ(mid->Colors[0].R, 127);
  EXPECT_EQ(mid->Colors[0].B, 127);
  EXPECT_EQ(r.PartsCol(9), c2.get());
}

// With None as the target on both sides there is no colour to move between, so the frames up to
// the second key all refer to the first one, despite the Linear curve and the differing colours.
TEST(KfPartRes, ColorBlendWithoutTargetsNeverInterpolates) {
  KfPartRes r;
  auto a = Blend(KfColorBlendTarget::None, KfColorBlendOperation::Mix, {10, 10, 10, 0});
  auto b = Blend(KfColorBlendTarget::None, KfColorBlendOperation::Mix, {90, 90, 90, 255});
  r.PartsColKeys = {KfColorBlendKeyFrame(0, a, Linear()), KfColorBlendKeyFrame(6, b, Linear())};
  // The capture has to exist before CreateAttrValues runs, since the messages are logged while the
  // table is built.
  engine::LogCapture log;
  r.CreateAttrValues(8);
  for (int f = 0; f < 6; ++f) {
    EXPECT_EQ(r.PartsColValues[static_cast<size_t>(f)].RefKeyIndex(), 0) << f;
    EXPECT_EQ(r.PartsCol(f), a.get());
  }
  EXPECT_EQ(r.PartsCol(7), b.get());
  EXPECT_FALSE(log.Contains("Must not come here."));
}

TEST(KfPartRes, ColorBlendTowardsVertexTargetTakesVertexAndNextOperation) {
  KfPartRes r;
  // Both keys carry 4 colours, as interpolation needs matching counts; the Overall key is given 4
  // only for that reason.
  auto a = Blend(KfColorBlendTarget::Overall, KfColorBlendOperation::Mul, {0, 0, 0, 255}, 4);
  auto b = Blend(KfColorBlendTarget::Vertex, KfColorBlendOperation::Add, {200, 0, 0, 255}, 4);
  r.PartsColKeys = {KfColorBlendKeyFrame(0, a, Linear()), KfColorBlendKeyFrame(4, b, Linear())};
  r.CreateAttrValues(5);
  for (int f = 0; f < 4; ++f) {
    const KfColorBlendKeyValue* v = r.PartsCol(f);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Target, KfColorBlendTarget::Vertex) << f;
    EXPECT_EQ(v->Operation, KfColorBlendOperation::Add) << f;
    // Red goes from 0 to 200 over 4 frames, 50 a frame: 0, 50, 100, 150. Target and operation do
    // not change gradually; they are the next key's from frame 0 on.
    EXPECT_EQ(v->Colors[0].R, 50 * f) << f;
  }
  // The frame on the first key gets its own copy: the asset's key is left as authored.
  EXPECT_NE(r.PartsCol(0), a.get());
  EXPECT_EQ(a->Target, KfColorBlendTarget::Overall);
  EXPECT_EQ(a->Operation, KfColorBlendOperation::Mul);
}

TEST(KfPartRes, NoneTargetKeyLendsOnlyAlphaToTheFollowingFrames) {
  // A None key between two coloured keys: the colour stays the other key's.
  KfPartRes r;
  auto a = Blend(KfColorBlendTarget::None, KfColorBlendOperation::Mix, {0, 0, 0, 0});
  auto b = Blend(KfColorBlendTarget::None, KfColorBlendOperation::Mix, {0, 0, 0, 0});
  auto c = Blend(KfColorBlendTarget::Vertex, KfColorBlendOperation::Mul, {200, 100, 50, 200});
  r.PartsColKeys = {KfColorBlendKeyFrame(0, a, Linear()), KfColorBlendKeyFrame(2, b, Linear()),
                    KfColorBlendKeyFrame(6, c, Linear())};
  r.CreateAttrValues(8);
  // Frame 4 is halfway between the None key at 2 and the coloured key at 6. Alpha is mixed, 0 to
  // 200 giving 100, while red stays 200; mixing it with the None key's black would have given 100.
  const KfColorBlendKeyValue* v = r.PartsCol(4);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Colors[0].R, 200);
  EXPECT_EQ(v->Colors[0].G, 100);
  EXPECT_EQ(v->Colors[0].B, 50);
  EXPECT_EQ(v->Colors[0].A, 100);
  EXPECT_EQ(v->Target, KfColorBlendTarget::Vertex);
  EXPECT_EQ(v->Operation, KfColorBlendOperation::Mul);
  // The middle key keeps its own target.
  EXPECT_EQ(b->Target, KfColorBlendTarget::None);
}

TEST(KfPartRes, FailedConversionIsLoggedAndLeavesTheEntryReferringToKeyZero) {
  KfPartRes r;
  KfCurveParams bad;
  bad.Type = KfInterpolationType::Bezier;
  // A NaN in the curve makes each interpolated value NaN, which cannot be converted to the integer
  // this track stores.
  bad.StartV = std::numeric_limits<float>::quiet_NaN();
  r.PosYKeys = {KfIntKeyFrame(0, 0, bad), KfIntKeyFrame(4, 8, Linear())};
  engine::LogCapture log;
  r.CreateAttrValues(5);
  // Three messages, one for each of frames 1 to 3. Frames 0 and 4 sit on keys and take their
  // values without the curve, which is why PosY(4) is still 8.
  EXPECT_EQ(log.Count("[INTERNAL] failed to unbox: NaN", engine::LogLevel::Error), 3);
  for (int f = 1; f < 4; ++f) {
    EXPECT_FALSE(r.PosYValues[static_cast<size_t>(f)].HasValue());
    EXPECT_EQ(r.PosYValues[static_cast<size_t>(f)].RefKeyIndex(), 0);
    EXPECT_EQ(r.PosY(f), 0);
  }
  EXPECT_EQ(r.PosY(4), 8);
}

TEST(KfPartRes, MismatchedColourCountsAreLoggedNotRead) {
  KfPartRes r;
  // One colour against four: the two arrays cannot be paired up, so frames 1 to 3 each log an
  // error and their entries go on referring to key 0.
  auto a = Blend(KfColorBlendTarget::Overall, KfColorBlendOperation::Mix, {0, 0, 0, 255}, 1);
  auto b = Blend(KfColorBlendTarget::Vertex, KfColorBlendOperation::Mix, {0, 0, 0, 255}, 4);
  r.PartsColKeys = {KfColorBlendKeyFrame(0, a, Linear()), KfColorBlendKeyFrame(4, b, Linear())};
  engine::LogCapture log;
  r.CreateAttrValues(5);
  EXPECT_EQ(log.Count("[INTERNAL] failed to interpolate PartsCol", engine::LogLevel::Error), 3);
  EXPECT_EQ(r.PartsColValues[2].RefKeyIndex(), 0);
}

TEST(KfPartRes, NoFramesBuildsNothing) {
  KfPartRes r;
  r.PosXKeys = {KfIntKeyFrame(0, 3)};
  engine::LogCapture log;
  r.CreateAttrValues(0);
  EXPECT_EQ(log.Count("No keys to precalculate.", engine::LogLevel::Warning), 1);
  EXPECT_EQ(r.FrameNum, 0);
  EXPECT_TRUE(r.PosXValues.empty());
  EXPECT_FALSE(r.HasAttrFlags(KfKeyAttrFlags::AllMask));
  // The key's value is 3, but with no table built the accessor answers the default 0 and does not
  // fall back to the key.
  EXPECT_EQ(r.PosX(0), 0);
}

// A single key strictly below 1 is enough to mark the part. 1.5 is not below 1, and NaN compares
// false with everything, so neither counts. The flag is worked out in CreateAttrValues, and each
// case uses a new part so that no earlier result carries over.
TEST(KfPartRes, TransparencyFromKeysBelowOne) {
  struct Case {
    std::vector<float> keys;
    bool want;
  };
  const Case cases[] = {{{}, false},
                        {{1.0f, 1.0f}, false},
                        {{1.0f, 0.5f}, true},
                        {{std::numeric_limits<float>::quiet_NaN()}, false},
                        {{1.5f}, false}};
  for (const Case& c : cases) {
    KfPartRes r;
    int t = 0;
    for (float v : c.keys) r.TransKeys.push_back(KfFloatKeyFrame(t++, v, Linear()));
    r.CreateAttrValues(4);
    EXPECT_EQ(r.HasTrancparency, c.want) << c.keys.size();
  }
}

TEST(KfPartRes, VertexTrackMovesCorners) {
  KfPartRes r;
  auto a = std::make_shared<KfVertexKeyValue>(4);
  auto b = std::make_shared<KfVertexKeyValue>(4);
  // Corner 3 of the second key is (40, -4). Corners of the first key start at zero, so halfway, on
  // frame 1, it is at (20, -2).
  for (int i = 0; i < 4; ++i) b->Vertices[static_cast<size_t>(i)] = KfPoint(10 * (i + 1), -4);
  r.VertexKeys = {KfVertexKeyFrame(0, a, Linear()), KfVertexKeyFrame(2, b, Linear())};
  r.CreateAttrValues(3);
  const KfVertexKeyValue* v = r.Vertex(1);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Vertices[3].X, 20);
  EXPECT_EQ(v->Vertices[3].Y, -2);
  // Vertex3 turns the sign of Y as it makes a vector: -2 in the key's coordinates becomes 2.
  EXPECT_EQ(v->Vertex3(3), engine::Vector3(20, 2, 0));
  EXPECT_EQ(r.Vertex(2), b.get());
}

// An attribute id outside the known range logs an error and gives an empty answer instead of
// throwing. The message shows the name for Num and the bare number for values that have no name.
TEST(KfPartRes, UnknownAttributesAreLoggedAndAnswerEmpty) {
  KfPartRes r;
  r.PosXKeys = {KfIntKeyFrame(0, 1)};
  engine::LogCapture log;
  EXPECT_EQ(r.GetKeyNumOf(KfKeyAttr::Num), 0);
  EXPECT_EQ(r.GetKey(static_cast<KfKeyAttr>(-3), 0), nullptr);
  EXPECT_TRUE(r.GetAttrValues(static_cast<KfKeyAttr>(40)).empty());
  r.AddKeyFrame(KfKeyAttr::Num, KfIntKeyFrame(0, 1));
  // Two, because both GetKeyNumOf and AddKeyFrame were called with Num.
  EXPECT_EQ(log.Count("Unknown attribute: Num", engine::LogLevel::Error), 2);
  EXPECT_EQ(log.Count("Unknown attribute: -3", engine::LogLevel::Error), 1);
  EXPECT_EQ(log.Count("Unknown attribute: 40", engine::LogLevel::Error), 1);
  // Known attributes answer without logging.
  log.Clear();
  EXPECT_EQ(r.GetKeyNumOf(KfKeyAttr::PosX), 1);
  EXPECT_EQ(r.GetKey(KfKeyAttr::PosX, 0)->Time(), 0);
  // An index past the last key of a known attribute is an ordinary question: it gives null and
  // logs nothing.
  EXPECT_EQ(r.GetKey(KfKeyAttr::PosX, 1), nullptr);
  EXPECT_TRUE(log.lines().empty());
}

TEST(KfPartRes, AddKeyFrameChecksTheKeyClass) {
  KfPartRes r;
  r.AddKeyFrame(KfKeyAttr::Angle, KfFloatKeyFrame(3, 45.0f));
  EXPECT_EQ(r.AngleKeys.size(), 1u);
  EXPECT_EQ(r.AngleKeys[0].Value, 45.0f);
  // Unlike an unknown attribute, a key of the wrong class throws. It does so before the list is
  // touched, so the part still has its one key afterwards.
  EXPECT_THROW(r.AddKeyFrame(KfKeyAttr::Angle, KfIntKeyFrame(4, 45)), KfTypeError);
  EXPECT_EQ(r.AngleKeys.size(), 1u);
  // Structured keys keep their value object.
  auto s = std::make_shared<KfSoundKeyValue>();
  r.AddKeyFrame(KfKeyAttr::Sound, KfSoundKeyFrame(0, s));
  // Compares pointers: the stored key shares the caller's object, so a later change to that object
  // shows in the key as well.
  EXPECT_EQ(r.SoundKeys[0].Value, s);
}

TEST(KfPartRes, AttrValuesViewSeesTheTrack) {
  KfPartRes r;
  r.PosXKeys = {KfIntKeyFrame(0, 0, Linear()), KfIntKeyFrame(4, 8, Linear())};
  // Keys alone give an empty view; there is something to see only once CreateAttrValues has built
  // the table.
  EXPECT_TRUE(r.GetAttrValues(KfKeyAttr::PosX).empty());
  r.CreateAttrValues(6);
  KfAttrValueArray view = r.GetAttrValues(KfKeyAttr::PosX);
  ASSERT_EQ(view.Length(), 6);
  EXPECT_TRUE(view[2].HasValue());
  // Frame 5 comes after the last key, at 4, so its entry refers to key 1, whereas frame 2 lies
  // between the keys and holds its own value.
  EXPECT_EQ(view[5].RefKeyIndex(), 1);
}

// Corners run top left, top right, bottom right, bottom left, with V counted from the bottom of
// the image. For the first case the right edge is 64 / 128 = 0.5 and the lower edge 1 - 32 / 128 =
// 0.75. The x and y arguments shift the area; w and h are added to its size, so 64 and 32 double
// it to 128 by 64.
TEST(KfPartRes, CalcUVs) {
  KfPartRes r;
  auto image = std::make_shared<KfImageFile>();
  image->width = 128;
  image->height = 128;
  r.imageFile = image;
  r.PicArea = KfRect(0, 0, 64, 32);
  struct Case {
    int x, y, w, h;
    std::array<engine::Vector2, 4> want;
  };
  const Case cases[] = {
      {0, 0, 0, 0, {{{0, 1}, {0.5f, 1}, {0.5f, 0.75f}, {0, 0.75f}}}},
      {64, 32, 0, 0, {{{0.5f, 0.75f}, {1, 0.75f}, {1, 0.5f}, {0.5f, 0.5f}}}},
      {0, 0, 64, 32, {{{0, 1}, {1, 1}, {1, 0.5f}, {0, 0.5f}}}},
  };
  const engine::Vector2* cache = nullptr;
  for (const Case& c : cases) {
    const std::vector<engine::Vector2>& uvs = r.CalcUVs(c.x, c.y, c.w, c.h);
    ASSERT_EQ(uvs.size(), 4u);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(uvs[static_cast<size_t>(i)], c.want[static_cast<size_t>(i)]) << i;
    // One cache, reused by every call.
    if (!cache) cache = uvs.data();
    // Since the storage is shared, a reference kept from one call shows the coordinates of the
    // next; copy them if they must last.
    EXPECT_EQ(uvs.data(), cache);
  }
}

TEST(KfPartRes, CalcUVsWithoutImageUsesThePlaceholderSize) {
  KfPartRes r;
  r.PicArea = KfRect(0, 0, 4, 8);
  const auto& uvs = r.CalcUVs(0, 0, 0, 0);
  // Corner 2 is the bottom right. An area of 4 by 8 reaching (0.5, 0) means the size used is 8 by
  // 8: 4 / 8 = 0.5 and 1 - 8 / 8 = 0.
  EXPECT_EQ(uvs[2], engine::Vector2(0.5f, 0.0f));
}

TEST(KfPartRes, GetVerticesHangsThePictureBelowTheOrigin) {
  KfPartRes r;
  // The origin is the centre of a 64 by 32 picture, so the corners lie evenly around zero. Y
  // points up: the top edge is at +16 and the bottom edge at 16 - 32 = -16.
  r.OriginX = 32;
  r.OriginY = 16;
  auto v = r.GetVertices({64, 32});
  EXPECT_EQ(v[0], engine::Vector3(-32, 16, 0));
  EXPECT_EQ(v[1], engine::Vector3(32, 16, 0));
  EXPECT_EQ(v[2], engine::Vector3(32, -16, 0));
  EXPECT_EQ(v[3], engine::Vector3(-32, -16, 0));

  auto anim = std::make_shared<KfAnimation>();
  // The animation's scale factor halves the picture, 64 by 32 becoming 32 by 16. The origin is set
  // to zero so that only the size shows in the result.
  anim->ScaleFactor = 0.5f;
  r.AnimeRes = anim;
  r.OriginX = 0;
  r.OriginY = 0;
  v = r.GetVertices({64, 32});
  EXPECT_EQ(v[0], engine::Vector3(0, 0, 0));
  EXPECT_EQ(v[2], engine::Vector3(32, -16, 0));
}

TEST(KfPartRes, InheritanceReads) {
  KfPartRes r;
  r.InheritState.Initialize(static_cast<int32_t>(KfAnimeFormatVersion::V320), false);
  EXPECT_FALSE(r.Inherits(KfKeyAttr::Hide));
  EXPECT_EQ(r.InheritRate(KfKeyAttr::Hide), 0.0f);
  EXPECT_TRUE(r.Inherits(KfKeyAttr::Trans));
  EXPECT_EQ(r.InheritRate(KfKeyAttr::Trans), 1.0f);
  // Turns inheritance off but leaves a rate of 0.7 behind. InheritRate answers 0 for an attribute
  // that is not inherited, whatever rate is stored, while InheritParam shows the stored entry
  // unchanged.
  r.InheritState.Values[static_cast<size_t>(KfKeyAttr::ScaleX)] = KfInheritanceParam{false, 0.7f};
  EXPECT_EQ(r.InheritRate(KfKeyAttr::ScaleX), 0.0f);
  ASSERT_NE(r.InheritParam(KfKeyAttr::ScaleX), nullptr);
  EXPECT_EQ(r.InheritParam(KfKeyAttr::ScaleX)->Rate, 0.7f);
}

}  // namespace
