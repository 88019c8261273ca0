#include "anim/io/kfa_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "anim/io/kfa_bytes.h"
#include "anim/io/kfa_format.h"
#include "anim/io/kfa_writer.h"
#include "anim/model/kf_part_res.h"
#include "anim/model/kf_part_track.h"
#include "engine/core/log.h"
#include "tests/anim/io/kfa_test_fixture.h"

namespace {

// A failed encoding is recorded as a test failure but does not stop the caller, which goes on with
// an empty vector.
std::vector<uint8_t> Encode(const KfAnimation& anim) {
  std::string error;
  auto bytes = EncodeKfa(anim, &error);
  EXPECT_TRUE(bytes.has_value()) << error;
  return bytes.value_or(std::vector<uint8_t>{});
}

// Header + payload with the right length and checksum.
std::vector<uint8_t> Seal(const std::vector<uint8_t>& payload) {
  // The magic fills bytes 0 to 3, so the version starts at byte 4, the payload size at 8 and the
  // checksum at 12; the header tests rely on these offsets. The checksum covers the payload alone,
  // so a change to the version does not disturb it.
  KfaByteWriter w;
  for (uint8_t b : kKfaMagic) w.U8(b);
  w.U32(kKfaVersion);
  w.U32(static_cast<uint32_t>(payload.size()));
  w.U32(KfaCrc32c(payload));
  std::vector<uint8_t> out = w.Take();
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Drops the old header and builds a new one around the patched payload. The input must hold at
// least a whole header, and earlier edits to header bytes are lost.
void Reseal(std::vector<uint8_t>& bytes) {
  bytes = Seal(std::vector<uint8_t>(bytes.begin() + kKfaHeaderBytes, bytes.end()));
}

template <class Key, class Slot>
void ExpectSameTrack(const std::vector<Key>& a, const std::vector<Slot>& as,
                     const std::vector<Key>& b, const std::vector<Slot>& bs) {
  // The sizes are asserted because the loops below index both sides together. A failed assertion
  // leaves only this helper; the caller carries on with the next track.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].ToString(), b[i].ToString()) << i;
  ASSERT_EQ(as.size(), bs.size());
  for (size_t f = 0; f < as.size(); ++f) {
    EXPECT_EQ(as[f]._RefKeyIndex, bs[f]._RefKeyIndex) << f;
    if (!as[f].HasValue()) continue;
    // Plain slots hold the value itself. The others hold pointers, which differ between the two
    // animations, so their contents are compared as text and their sharing is compared as a
    // pattern within each animation.
    if constexpr (Slot::kIsPlain) {
      EXPECT_EQ(as[f]._Value, bs[f]._Value) << f;
    } else {
      // The pointer must be tested first, because the next line dereferences it.
      ASSERT_TRUE(bs[f]._Value) << f;
      EXPECT_EQ(as[f]._Value->ToString(), bs[f]._Value->ToString()) << f;
      // A frame that shows a key's own object still does after reading.
      for (size_t k = 0; k < a.size(); ++k)
        EXPECT_EQ(as[f]._Value == a[k].Value, bs[f]._Value == b[k].Value) << f << " key " << k;
    }
  }
}

// The decoded side comes as a shared pointer because each part's weak back link is compared with
// it. The image checks expect one image, linked from all parts, so a fixture with a second image
// would need changes here.
void ExpectSameAnimation(const KfAnimation& a, const std::shared_ptr<KfAnimation>& b) {
  EXPECT_EQ(a.name, b->name);
  EXPECT_EQ(a.OriginalPath, b->OriginalPath);
  EXPECT_EQ(a.ScaleFactor, b->ScaleFactor);
  EXPECT_EQ(a.FPS, b->FPS);
  EXPECT_EQ(a.EndFrame, b->EndFrame);
  EXPECT_EQ(a.hvFlipForImageOnly, b->hvFlipForImageOnly);
  EXPECT_TRUE(b->EqualsImportedTime(a.ImportedTime, a.ImportedTimeHigh));
  ASSERT_EQ(a.ImageList.size(), b->ImageList.size());
  EXPECT_EQ(b->ImageList[0]->path, "img/fixture.png");
  EXPECT_EQ(b->ImageList[0]->width, 64);
  EXPECT_EQ(b->ImageList[0]->bpp, 32);
  ASSERT_EQ(a.PartList.size(), b->PartList.size());
  for (size_t i = 0; i < a.PartList.size(); ++i) {
    const KfPartRes& pa = *a.PartList[i];
    const KfPartRes& pb = *b->PartList[i];
    SCOPED_TRACE(pa.Name);
    EXPECT_EQ(pa.ToString(), pb.ToString());  // ids, rect, origin, types, inheritance
    EXPECT_EQ(pa._hasAttrFlags, pb._hasAttrFlags);
    EXPECT_EQ(pa.HasTrancparency, pb.HasTrancparency);
    EXPECT_EQ(pa.FrameNum, pb.FrameNum);
    EXPECT_EQ(pa.UVs, pb.UVs);
    EXPECT_EQ(pa.OrgVertices, pb.OrgVertices);
    EXPECT_EQ(pb.AnimeRes.lock(), b);
    EXPECT_EQ(pb.imageFile, b->ImageList[0]);
    for (int32_t at = 0; at < kKfKeyAttrNum; ++at) {
      const auto attr = static_cast<KfKeyAttr>(at);
      SCOPED_TRACE(KfEnumName(attr));
      pa.VisitAttr(attr, [&](const auto& ak, const auto& as) {
        pb.VisitAttr(attr, [&](const auto& bk, const auto& bs) {
          // The nested generic lambdas are compiled for pairs of differing key types too, and
          // ExpectSameTrack cannot take those. The condition discards them; at run time both
          // visits use the same attribute, so the types agree.
          if constexpr (std::is_same_v<decltype(ak), decltype(bk)>) ExpectSameTrack(ak, as, bk, bs);
        });
      });
    }
  }
}

TEST(KfaReader, RoundTripKeepsEveryRecordAndTheSharing) {
  auto anim = kfa_test::MakeAnimation();
  // Priorities and positions at the importer's limits, on an edited copy of the body.
  auto edited = std::make_shared<KfPartRes>(*anim->PartList[1]);
  edited->PrioKeys[0].Value = 1 << 24;
  edited->PosXValues[4].SetValue(-(1 << 24));
  anim->PartList[1] = edited;
  std::string error;
  auto read = DecodeKfa(Encode(*anim), &error);
  ASSERT_TRUE(read) << error;
  ExpectSameAnimation(*anim, read);
  // The fixture must exercise both kinds of structured frame: a key's object and one of its own.
  const KfPartRes& body = *read->PartList[1];
  ASSERT_EQ(body.VertexValues[0]._RefKeyIndex, -1);
  EXPECT_EQ(body.VertexValues[0]._Value, body.VertexKeys[0].Value);
  ASSERT_EQ(body.VertexValues[3]._RefKeyIndex, -1);
  EXPECT_NE(body.VertexValues[3]._Value, nullptr);
  EXPECT_NE(body.VertexValues[3]._Value, body.VertexKeys[0].Value);
  EXPECT_EQ(read->PartList[0]->imageFile, read->ImageList[0]);
  // A loaded asset comes with its per-frame records.
  ASSERT_NE(read->Tracks(), nullptr);
  EXPECT_EQ(read->Tracks()->Part(1)->source(), &body);
}

// A loaded asset's value objects share one arena: whoever holds one of them, a key's or a
// frame's, keeps it (and the others) valid after the asset itself is gone.
TEST(KfaReader, HeldValueObjectsOutliveTheAsset) {
  std::string error;
  auto read = DecodeKfa(Encode(*kfa_test::MakeAnimation()), &error);
  ASSERT_TRUE(read) << error;
  const KfPartRes& body = *read->PartList[1];
  ASSERT_EQ(body.VertexValues[3]._RefKeyIndex, -1);
  const KfObject key = std::get<KfObject>(body.VertexKeys[0].ObjectValue());
  const std::shared_ptr<KfVertexKeyValue> frame = body.VertexValues[3]._Value;
  const std::shared_ptr<KfColorBlendKeyValue> blend = body.PartsColKeys.back().Value;
  ASSERT_TRUE(key && frame && blend);
  const std::string key_text = key->ToString(), frame_text = frame->ToString(),
                    blend_text = blend->ToString();
  std::weak_ptr<KfAnimation> gone = read;
  read.reset();
  ASSERT_TRUE(gone.expired());
  EXPECT_EQ(key->ToString(), key_text);
  EXPECT_EQ(frame->ToString(), frame_text);
  EXPECT_EQ(blend->ToString(), blend_text);
}

// Every kind of run and the ends of each value's range: repeated values, changes of every
// width and across the whole range of the bits, flags, structured values that repeat, show a
// key's object, change their target or spill past their inline records, and curves that
// repeat the previous key's parameters.
TEST(KfaReader, RoundTripKeepsEveryKindOfRun) {
  auto anim = kfa_test::MakeAnimation();
  auto body = std::make_shared<KfPartRes>(*anim->PartList[1]);
  anim->PartList[1] = body;
  KfCurveParams hermite;
  hermite.Type = KfInterpolationType::Hermite;
  hermite.StartT = 1;
  hermite.StartV = -0.0f;
  hermite.EndT = 2;
  hermite.EndV = 3;
  body->PosXKeys[0]._Curve = hermite;
  body->PosXKeys[1]._Curve = hermite;
  for (int f = 0; f < 6; ++f) body->PosXValues[f].SetValue(7);
  body->PosXValues[6].SetValue(-kKfaMaxPlainInt);
  body->PosXValues[7].SetValue(kKfaMaxPlainInt);
  const float angles[10] = {-0.0f, 3.4e38f, -3.4e38f, 1e-45f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 2.0f};
  for (int f = 0; f < 10; ++f) body->AngleValues[f].SetValue(angles[f]);
  for (int f = 2; f < 8; ++f) body->FlipVValues[f].SetValue(f != 2);
  body->ImageOffsetWValues[3].SetValue(-kKfaMaxCoord);
  body->ImageOffsetWValues[4].SetValue(300);
  body->ImageOffsetWValues[5].SetValue(70000);
  auto wide = std::make_shared<KfColorBlendKeyValue>(6);
  wide->Target = KfColorBlendTarget::Vertex;
  wide->Operation = KfColorBlendOperation::Sub;
  for (size_t i = 0; i < 6; ++i) wide->Colors[i] = KfColorRef(uint8_t(i), 255, uint8_t(40 * i), 0);
  body->PartsColValues[0].SetValue(body->PartsColKeys[0].Value);
  body->PartsColValues[1].SetValue(wide);
  for (int f = 6; f < 10; ++f)
    body->PartsColValues[f].SetValue(std::make_shared<KfColorBlendKeyValue>(
        *kfa_test::Blend(KfColorBlendTarget::Overall, 9, 8)));
  auto corners = std::make_shared<KfVertexKeyValue>(5);
  for (int i = 0; i < 5; ++i) corners->Vertices[i] = KfPoint(i % 2 ? -(1 << 30) : (1 << 30), i);
  body->VertexValues[2].SetValue(corners);
  std::string error;
  const std::vector<uint8_t> bytes = Encode(*anim);
  auto read = DecodeKfa(bytes, &error);
  ASSERT_TRUE(read) << error;
  ExpectSameAnimation(*anim, read);
  const KfPartRes& got = *read->PartList[1];
  EXPECT_TRUE(std::signbit(got.AngleValues[0]._Value));
  EXPECT_TRUE(std::signbit(got.PosXKeys[1]._Curve->StartV));
  EXPECT_EQ(got.PosXKeys[1]._Curve->EndV, 3.0f);
  // Frames that repeat a value hold objects of their own, as they were written.
  EXPECT_NE(got.PartsColValues[6]._Value, got.PartsColValues[7]._Value);
  EXPECT_EQ(got.PartsColValues[0]._Value, got.PartsColKeys[0].Value);
  EXPECT_EQ(got.PartsColValues[1]._Value->Colors.size(), 6u);
}

// The one moment an image may still be changed: after everything read without fault, before
// the asset is handed out.
TEST(KfaReader, BindsEachImageOnlyOfAnAssetThatReadWithoutFault) {
  const std::vector<uint8_t> bytes = Encode(*kfa_test::MakeAnimation());
  std::vector<std::string> bound;
  KfaReadOptions options;
  options.bind_image = [&](KfImageFile& image) {
    bound.push_back(image.path + " " + std::to_string(image.width));
    image.bpp = 7;
  };
  std::string error;
  auto read = DecodeKfa(bytes, &error, options);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(bound, std::vector<std::string>{"img/fixture.png 64"});
  EXPECT_EQ(read->ImageList[0]->bpp, 7);
  EXPECT_EQ(read->PartList[1]->imageFile, read->ImageList[0]) << "the parts see the bound image";
  bound.clear();
  EXPECT_FALSE(DecodeKfa(std::span(bytes.data(), bytes.size() - 1), &error, options));
  EXPECT_TRUE(bound.empty());
}

TEST(KfaReader, EveryTruncationNamesTheEndOfTheData) {
  const std::vector<uint8_t> bytes = Encode(*kfa_test::MakeAnimation());
  // Starts with empty input and stops one byte short of the full asset, so cuts inside the header
  // are covered as well. The error gives the length n, not the start of the read that failed. Past
  // the header it must still say truncated and not checksum mismatch, so the length has to be
  // checked before the checksum.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::string error;
    auto read = DecodeKfa(std::span(bytes.data(), n), &error);
    ASSERT_FALSE(read) << n;
    ASSERT_EQ(error, "truncated at byte " + std::to_string(n));
  }
}

TEST(KfaReader, EveryBitFlipIsRejectedOrReadSafely) {
  const std::vector<uint8_t> bytes = Encode(*kfa_test::MakeAnimation());
  int accepted_without_checksum = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      // A fresh copy for each flip, so exactly one bit differs from the good asset.
      std::vector<uint8_t> flipped = bytes;
      flipped[i] ^= static_cast<uint8_t>(1 << bit);
      std::string error;
      // A CRC detects any single flipped bit in the payload, and a flip in the header hits the
      // magic, the version, the size or the stored checksum.
      ASSERT_FALSE(DecodeKfa(flipped, &error)) << i << ":" << bit;
      ASSERT_NE(error.find(" at byte "), std::string::npos) << error;
      // Behind the checksum, the structure checks alone must keep every read in bounds; a
      // flip they cannot see (a value, a flag) gives an animation that is still consistent.
      error.clear();
      auto read = DecodeKfa(flipped, &error, KfaReadOptions{.verify_checksum = false});
      if (read) {
        ++accepted_without_checksum;
        for (const auto& p : read->PartList)
          for (int32_t f = 0; f < p->FrameNum; ++f) {
            // The results are not needed. The calls make each frame follow its key index or object
            // pointer, so a bad one that slipped through decoding is used here.
            p->PosX(f);
            p->Hide(f);
            p->PartsCol(f);
            p->Vertex(f);
            p->User(f);
          }
      } else {
        ASSERT_FALSE(error.empty());
      }
    }
  }
  // If decoding without the checksum refused all flips, the getter calls above would never run and
  // the test would prove little.
  EXPECT_GT(accepted_without_checksum, 0);
}

// The change is made to the animation in memory, so the encoder must still accept the result. The
// error is the message without its offset, which depends on the layout and is only checked for
// range.
struct Mutation {
  const char* name;
  std::function<void(KfAnimation&)> change;
  std::string error;
};

// The asset's records are read-only: a mutation puts an edited copy in a record's place.
KfPartRes& EditPart(KfAnimation& a, size_t i) {
  auto copy = std::make_shared<KfPartRes>(*a.PartList[i]);
  a.PartList[i] = copy;
  return *copy;
}
KfImageFile& EditImage(KfAnimation& a, size_t i) {
  auto copy = std::make_shared<KfImageFile>(*a.ImageList[i]);
  a.ImageList[i] = copy;
  return *copy;
}
KfPartRes& Body(KfAnimation& a) {
  return EditPart(a, 1);
}

class KfaReaderRejects : public testing::TestWithParam<Mutation> {};

TEST_P(KfaReaderRejects, NamesTheFaultAndItsOffset) {
  auto anim = kfa_test::MakeAnimation();
  GetParam().change(*anim);
  // Encoding comes after the change, so length and checksum are right and only the decoder's
  // content checks can refuse the asset.
  const std::vector<uint8_t> bytes = Encode(*anim);
  std::string error;
  EXPECT_FALSE(DecodeKfa(bytes, &error));
  EXPECT_NE(error.find(GetParam().error + " at byte "), std::string::npos) << error;
  // Takes the number after the last space, so a message ending in "at byte 137" gives 137. The
  // offset must lie in the payload, since the header is intact in these cases.
  size_t offset = std::stoul(error.substr(error.rfind(' ') + 1));
  EXPECT_GE(offset, kKfaHeaderBytes);
  EXPECT_LT(offset, bytes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KfaReaderRejects,
    testing::Values(
        Mutation{"ParentAfterChild", [](KfAnimation& a) { EditPart(a, 1).ParentId = 2; },
                 "parent 2 out of range"},
        Mutation{"RootNotFirst", [](KfAnimation& a) { EditPart(a, 0).Type = KfPartType::Null; },
                 "part 0 is not the root"},
        Mutation{"WrongPartId", [](KfAnimation& a) { EditPart(a, 2).MyId = 1; },
                 "part id 1 out of range"},
        Mutation{"ArrayLength", [](KfAnimation& a) { Body(a).PosXValues.resize(3); },
                 "value array of length 3"},
        Mutation{"ArrayWithoutKeys", [](KfAnimation& a) { EditPart(a, 2).PosXValues.resize(1); },
                 "value array of length 1"},
        Mutation{"KeyIndex", [](KfAnimation& a) { Body(a).PosXValues[9]._RefKeyIndex = 2; },
                 "key index 2 out of range"},
        Mutation{"ImageIndex", [](KfAnimation& a) { Body(a).SrcObjId = 1; },
                 "image index 1 out of range"},
        Mutation{"KeysOutOfOrder", [](KfAnimation& a) { Body(a).PosXKeys[1]._Time = 0; },
                 "key frames out of order"},
        Mutation{"FlagWithoutKeys",
                 [](KfAnimation& a) { EditPart(a, 2)._hasAttrFlags = KfKeyAttrFlags::Angle; },
                 "attribute flag does not match its keys"},
        Mutation{
            "UnknownFlag",
            [](KfAnimation& a) { Body(a)._hasAttrFlags = static_cast<KfKeyAttrFlags>(1 << 21); },
            "attribute flags 2097152 out of range"},
        Mutation{"FrameCount", [](KfAnimation& a) { Body(a).FrameNum = 11; },
                 "frame count 11 out of range"},
        Mutation{"ImagePath", [](KfAnimation& a) { EditImage(a, 0).path = "../up.png"; },
                 "leaves the asset folder"},
        Mutation{"AbsoluteImagePath", [](KfAnimation& a) { EditImage(a, 0).path = "/etc/x.png"; },
                 "leaves the asset folder"},
        Mutation{"TooFewColors",
                 [](KfAnimation& a) { Body(a).PartsColKeys[1].Value->Colors.resize(2); },
                 "colour blend with 2 colours"},
        Mutation{"TooFewCorners",
                 [](KfAnimation& a) { Body(a).VertexKeys[1].Value->Vertices.resize(3); },
                 "vertex value with 3 corners"},
        Mutation{"UserFlagWithoutField",
                 [](KfAnimation& a) { Body(a).UserKeys[0].Value->String.reset(); },
                 "user data flag without its field"},
        Mutation{"DrawnPartWithoutUVs", [](KfAnimation& a) { Body(a).UVs.clear(); },
                 "drawn part without texture coordinates"},
        Mutation{"NaN", [](KfAnimation& a) { Body(a).AngleKeys[1].Value = std::nanf(""); },
                 "non-finite number"},
        Mutation{"NaNFrameValue",
                 [](KfAnimation& a) { Body(a).AngleValues[4].SetValue(std::nanf("")); },
                 "non-finite number"},
        Mutation{"FrameValueRange",
                 [](KfAnimation& a) { Body(a).ImageOffsetWValues[3].SetValue(-(1 << 27)); },
                 "value -134217728 out of range"},
        Mutation{"FrameKeyIndex",
                 [](KfAnimation& a) { Body(a).PartsColValues[2]._RefKeyIndex = 5; },
                 "key index 5 out of range"},
        Mutation{"CurveType",
                 [](KfAnimation& a) {
                   Body(a).PosXKeys[0]._Curve->Type = static_cast<KfInterpolationType>(7);
                 },
                 "curve type 7 out of range"},
        Mutation{"CurveNaN",
                 [](KfAnimation& a) { Body(a).PosXKeys[0]._Curve->EndV = std::nanf(""); },
                 "non-finite number"},
        Mutation{"ImageOffsetRange",
                 [](KfAnimation& a) { Body(a).ImageOffsetXKeys[0].Value = 1 << 27; },
                 "value 134217728 out of range"},
        // A priority becomes a float on its way to the draw order; this one rounds to 2^31.
        Mutation{"PriorityRange", [](KfAnimation& a) { Body(a).PrioKeys[0].Value = INT32_MAX; },
                 "value 2147483647 out of range"},
        Mutation{"PositionFrameValueRange",
                 [](KfAnimation& a) { Body(a).PosXValues[4].SetValue(-(1 << 24) - 1); },
                 "value -16777217 out of range"},
        Mutation{"OriginOffsetRange",
                 [](KfAnimation& a) { Body(a).OriginOffsetYKeys[0].Value = -(1 << 27); },
                 "value -134217728 out of range"},
        Mutation{"InvalidText", [](KfAnimation& a) { EditPart(a, 2).Name = "\xC3"; },
                 "part name is not UTF-8"},
        Mutation{"FrameRate", [](KfAnimation& a) { a.FPS = 0; }, "frame rate 0 out of range"}),
    [](const testing::TestParamInfo<Mutation>& i) { return std::string(i.param.name); });

TEST(KfaReader, EachBoundHoldsItsOwnLimit) {
  auto anim = kfa_test::MakeAnimation();
  // A position may reach the importer's bound, an offset the wider bound of coordinates.
  Body(*anim).PosXKeys[0].Value = kKfaMaxPlainInt;
  Body(*anim).ImageOffsetYKeys[0].Value = kKfaMaxCoord;
  std::string error;
  auto read = DecodeKfa(Encode(*anim), &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->PartList[1]->PosXKeys[0].Value, kKfaMaxPlainInt);
  EXPECT_EQ(read->PartList[1]->ImageOffsetYKeys[0].Value, kKfaMaxCoord);
}

TEST(KfaReader, HeaderFaults) {
  const std::vector<uint8_t> good = Encode(*kfa_test::MakeAnimation());
  struct Case {
    std::function<void(std::vector<uint8_t>&)> change;
    std::string error;
  };
  // The changed last byte is reported at byte 12, where the stored checksum lies, not where the
  // damage is. The two cases with an added byte differ in who notices: first it lies beyond the
  // length in the header, then the header counts it and the payload decoder finds it left over.
  // Both report the offset of the added byte, which is the size of the good asset.
  const Case cases[] = {
      {[](auto& b) { b[0] = 'X'; }, "not a .kfa file at byte 0"},
      {[](auto& b) { b[4] = 9; }, "format version 9 not supported at byte 4"},
      {[](auto& b) { b[4] = 0; }, "format version 0 not supported at byte 4"},
      {[](auto& b) { b.back() ^= 1; }, "checksum mismatch at byte 12"},
      {[&](auto& b) { b.push_back(0); },
       "unexpected bytes after the asset at byte " + std::to_string(good.size())},
      // Extra bytes the header owns for but the animation does not use.
      {[&](auto& b) {
         b.push_back(0);
         Reseal(b);
       },
       "unexpected bytes after the asset at byte " + std::to_string(good.size())},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.change(bytes);
    std::string error;
    EXPECT_FALSE(DecodeKfa(bytes, &error));
    EXPECT_EQ(error, c.error);
  }
}

// A value array is stored as runs of frames; runs that do not fit it, or name what does not
// exist, are refused where they go wrong.
struct Patch {
  size_t at;  // from the start of the pattern found
  uint8_t value;
  std::string error;
  size_t error_at;  // from the start of the pattern found
};

void ExpectPatchesRefused(const std::vector<uint8_t>& pattern, const std::vector<Patch>& patches,
                          const std::function<void(KfAnimation&)>& change = nullptr) {
  auto anim = kfa_test::MakeAnimation();
  if (change) change(*anim);
  const std::vector<uint8_t> good = Encode(*anim);
  const auto found = std::search(good.begin(), good.end(), pattern.begin(), pattern.end());
  ASSERT_NE(found, good.end());
  ASSERT_EQ(std::search(found + 1, good.end(), pattern.begin(), pattern.end()), good.end());
  const auto base = static_cast<size_t>(found - good.begin());
  for (const Patch& p : patches) {
    std::vector<uint8_t> bytes = good;
    bytes[base + p.at] = p.value;
    Reseal(bytes);
    std::string error;
    EXPECT_FALSE(DecodeKfa(bytes, &error));
    EXPECT_EQ(error, p.error + " at byte " + std::to_string(base + p.error_at));
  }
}

// The body's PosX track: 2 keys, each a frame step (svarint), value type 0, a Linear curve
// with zero parameters (0x80 | 0x10 | 1) and the change of its value (svarint 0, then 5);
// then 10 frames: an Own run of 8 (head 8 << 2 | 3) in 1-byte changes (0, 1, 1, 2, 2, 3, 4, 4
// from 0), then a Key run of 2 (head 2 << 2) showing key 1.
const std::vector<uint8_t> kBodyPosX = {2, 2, 0, 0x91, 0, 16, 0, 0x91, 10, 10, 35,
                                        1, 0, 2, 0,    2, 0,  2, 2,    0,  8,  1};

TEST(KfaReader, KeysMustBeInOrderWithKnownTypesAndCurves) {
  ExpectPatchesRefused(kBodyPosX, {
                                      {5, 0, "key frames out of order", 5},
                                      {5, 1, "key frame -1 out of range", 5},
                                      {1, 1, "key frame -2 out of range", 1},
                                      {2, 9, "key value type 9 out of range", 2},
                                      {3, 0xB1, "bad curve byte 177", 3},
                                      {3, 0x41, "bad curve byte 65", 3},
                                      {3, 0x97, "curve type 7 out of range", 3},
                                      {3, 0xA1, "curve repeats no earlier curve", 3},
                                  });
}

TEST(KfaReader, RunsMustFitTheValueArray) {
  ExpectPatchesRefused(kBodyPosX, {
                                      {20, 3 << 2, "run of 3 frames past the value array", 20},
                                      {20, 0, "empty run", 20},
                                      {21, 2, "key index 2 out of range", 21},
                                      {20, 2 << 2 | 1, "run of key objects in a plain track", 20},
                                      {11, 0, "bad width 0", 11},
                                      {11, 5, "bad width 5", 11},
                                      {9, 9, "value array of length 9", 9},
                                  });
}

// A colour blend is stored as the bytes that changed: a mask bit that names no colour byte is
// refused.
TEST(KfaReader, AColourMaskNamesOnlyColourBytes) {
  // The body's first PartsCol key with one colour: other target and operation than the
  // default (0), Overall (1), Mul (2), 1 colour, mask 0x0F (all four bytes differ from zero),
  // then R, G, B, A.
  const std::vector<uint8_t> blend = {0, 1, 2, 1, 0x0F, 255, 10, 20, 255};
  ExpectPatchesRefused(
      blend, {{4, 0x1F, "bad colour mask 31", 4}, {3, 0, "colour blend with 0 colours", 3}},
      [](KfAnimation& a) { Body(a).PartsColKeys[0].Value->Colors.resize(1); });
}

// A structured frame that holds a value names the key whose object it shows, or holds its own;
// the frames of their own are counted before the runs.
TEST(KfaReader, AStructuredRunNamesAKeyOfItsTrack) {
  // The body's Vertex array: 10 frames, 5 of their own; a KeyObject run of 1 (head 1 << 2 | 1)
  // showing key 0's object, then an Own run of 5 (head 5 << 2 | 3).
  const std::vector<uint8_t> vertex = {10, 5, 5, 0, 23};
  ExpectPatchesRefused(vertex, {
                                   {3, 2, "key index 2 out of range", 3},
                                   {1, 4, "more values of their own than the 4 counted", 4},
                                   {1, 6, "count of 6 values of their own for 5", 1},
                                   {1, 11, "count of 11 values of their own for 10 frames", 1},
                               });
}

TEST(KfaReader, HugeCountsFailBeforeAllocating) {
  // name, original path, flags and numbers of an animation, no images, then a part count that
  // the rest of the input cannot hold.
  KfaByteWriter w;
  // These writes must follow the decoder's field order exactly; a field too many or too few would
  // move the part count and bring up a different error.
  w.String("huge");
  w.String("");
  w.Bool(false);
  w.F32(1);
  w.I32(30);
  w.I32(0);
  w.Bool(false);
  w.I32(0);
  w.I32(0);
  w.U32(0);
  // Taken before the count is written, so it is the count's offset in the sealed asset: 16 header
  // bytes plus 38 payload bytes give 54.
  const size_t count_at = kKfaHeaderBytes + w.size();
  // Nothing follows the count, so even one part could not fit.
  w.U32(0xFFFFFFFFu);
  std::string error;
  EXPECT_FALSE(DecodeKfa(Seal(w.Take()), &error));
  EXPECT_EQ(error, "part count 4294967295 too large at byte " + std::to_string(count_at));
}

class KfaFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() / ("kfa_reader_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The stream is a temporary that closes at the end of its statement, so the data is in the file
  // before the path is returned.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(KfaFile, AFaultyFileLogsOneLineNamingTheFileAndOffset) {
  std::vector<uint8_t> bytes = Encode(*kfa_test::MakeAnimation());
  ASSERT_GT(bytes.size(), 400u);
  bytes.resize(400);
  const std::string path = Write("g_1_walk_run_kfa.kfa", bytes);
  engine::LogCapture log;
  EXPECT_FALSE(ReadKfaFile(path));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(log.lines()[0].text, "kfa: \"g_1_walk_run_kfa.kfa\": truncated at byte 400");
}

TEST_F(KfaFile, AnOlderFormatIsRefusedNamingTheFileAndWhatToDo) {
  std::vector<uint8_t> bytes = Encode(*kfa_test::MakeAnimation());
  bytes[4] = static_cast<uint8_t>(kKfaVersion - 1);
  const std::string path = Write("hero_old.kfa", bytes);
  engine::LogCapture log;
  EXPECT_FALSE(ReadKfaFile(path));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text,
            "kfa: \"hero_old.kfa\": format version " + std::to_string(kKfaVersion - 1) +
                " is older than this build reads (" + std::to_string(kKfaVersion) +
                "); import the asset again at byte 4");
}

TEST_F(KfaFile, OversizedAndMissingFiles) {
  const std::string big = (dir_ / "big.kfa").string();
  std::filesystem::resize_file(Write("big.kfa", {}), kKfaMaxFileBytes + 1ull);
  engine::LogCapture log;
  EXPECT_FALSE(ReadKfaFile(big));
  EXPECT_FALSE(ReadKfaFile((dir_ / "none.kfa").string()));
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "kfa: \"big.kfa\": file of " +
                                     std::to_string(kKfaMaxFileBytes + 1ull) +
                                     " bytes is too large at byte 0");
  EXPECT_EQ(log.lines()[1].text.rfind("kfa: \"none.kfa\": cannot read", 0), 0u)
      << log.lines()[1].text;
}

TEST_F(KfaFile, AGoodFileReadsAndLogsNothing) {
  const std::string path = Write("fixture.kfa", Encode(*kfa_test::MakeAnimation()));
  engine::LogCapture log;
  auto anim = ReadKfaFile(path);
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->PartList.size(), 3u);
  // A successful read must stay silent, so a log line can be taken as a sign of trouble.
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
