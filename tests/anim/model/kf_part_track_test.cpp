#include "anim/model/kf_part_track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine/core/log.h"
#include "tests/anim/player/kf_anim_builder.h"

namespace {

using A = KfKeyAttr;
using kf_test::AnimBuilder;

// A part keyed on late frames, so the frames before the first keys differ from the rest.
std::shared_ptr<KfAnimation> Keyed() {
  AnimBuilder b(10, 9);
  int p = b.AddPart("p", KfPartType::Normal, 0, {0, 0, 16, 16}, 8, 8, false);
  b.Key<KfIntKeyFrame>(p, A::PosX, 2, 3).Key<KfIntKeyFrame>(p, A::PosX, 7, 13);
  b.Key<KfIntKeyFrame>(p, A::PosY, 0, -4);
  b.Key<KfFloatKeyFrame>(p, A::Angle, 1, 10.0f).Key<KfFloatKeyFrame>(p, A::Angle, 8, -45.0f);
  b.Key<KfFloatKeyFrame>(p, A::ScaleY, 0, 2.0f).Key<KfFloatKeyFrame>(p, A::ScaleY, 9, 0.5f);
  b.Key<KfFloatKeyFrame>(p, A::Trans, 3, 0.25f);
  b.Key<KfIntKeyFrame>(p, A::Prio, 4, 6, std::nullopt);
  b.Key<KfBoolKeyFrame>(p, A::Hide, 2, false).Key<KfBoolKeyFrame>(p, A::Hide, 6, true);
  b.Key<KfBoolKeyFrame>(p, A::FlipV, 5, true);
  b.Key<KfIntKeyFrame>(p, A::ImageOffsetW, 0, 0).Key<KfIntKeyFrame>(p, A::ImageOffsetW, 9, 9);
  b.Key<KfIntKeyFrame>(p, A::OriginOffsetY, 3, 2);
  b.Key<KfColorBlendKeyFrame>(p, A::PartsCol, 4,
                              kf_test::Blend(KfColorBlendTarget::Vertex, KfColorBlendOperation::Sub,
                                             {255, 0, 0, 255}, {0, 128, 0, 255}));
  return b.Build();
}

TEST(KfPartTrack, RecordsAnswerAsTheAccessors) {
  auto anim = Keyed();
  auto tracks = anim->Tracks();
  ASSERT_NE(tracks, nullptr);
  const KfPartRes& r = *anim->PartList[1];
  const KfPartTrack& t = *tracks->Part(1);
  EXPECT_EQ(t.source(), &r);
  for (int f = -3; f < 10; ++f) {
    SCOPED_TRACE(f);
    const KfFrameValues* v = t.At(f);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->posX, r.PosX(f));
    EXPECT_EQ(v->posY, r.PosY(f));
    const float h = r.Angle(f) * (std::numbers::pi_v<float> / 360.0f);
    EXPECT_EQ(v->halfSin, std::sin(h));
    EXPECT_EQ(v->halfCos, std::cos(h));
    EXPECT_EQ(v->scaleX, r.ScaleX(f));
    EXPECT_EQ(v->scaleY, r.ScaleY(f));
    EXPECT_EQ(v->trans, r.Trans(f));
    EXPECT_EQ(v->prio, static_cast<int32_t>(r.Prio(f)));
    EXPECT_EQ((v->flags & KfFrameValues::kHide) != 0, r.Hide(f));
    EXPECT_EQ((v->flags & KfFrameValues::kBeforeFirstHide) != 0, r.IsBeforeFirstKey(f));
    EXPECT_EQ((v->flags & KfFrameValues::kFlipV) != 0, r.FlipV(f));
    EXPECT_EQ(t.OffsetsAt(f)->imgOfsW, r.ImageOffsetW(f));
    EXPECT_EQ(t.OffsetsAt(f)->originOfsY, r.OriginOffsetY(f));
    const KfColorFrame* c = t.ColorAt(f);
    EXPECT_EQ(c->value, r.PartsCol(f));
    if (c->value) {
      EXPECT_EQ(c->op, KfColorBlendOperation::Sub);
      EXPECT_EQ(c->colors[1], static_cast<engine::Color>(r.PartsCol(f)->Colors[1]));
    }
  }
  // Past the built frames the part evaluates the resource itself.
  EXPECT_EQ(t.At(10), nullptr);
  EXPECT_EQ(t.ColorAt(10), nullptr);
  KfFrameValues late;
  KfColorFrame lateColor;
  KfPartTrack::Evaluate(r, 50, late, nullptr, &lateColor);
  EXPECT_EQ(late.posX, 13);
  EXPECT_EQ(lateColor.value, r.PartsCol(9));
}

// The records are written attribute by attribute; each must hold exactly what Evaluate gives
// for its frame, bit for bit, whatever a part has keyed.
TEST(KfPartTrack, RecordsHoldWhatEvaluateGivesForEveryPartAndFrame) {
  AnimBuilder b(10, 11);
  const KfRect area{0, 0, 16, 16};
  // Every attribute keyed, with values a careless copy would change: an angle of zero that
  // changes sign, a priority a float cannot hold, a flip that turns on and off.
  int all = b.AddPart("all", KfPartType::Normal, 0, area, 8, 8, false);
  b.Key<KfIntKeyFrame>(all, A::PosX, 1, -7).Key<KfIntKeyFrame>(all, A::PosY, 3, 5);
  b.Key<KfFloatKeyFrame>(all, A::Angle, 0, -0.0f, std::nullopt)
      .Key<KfFloatKeyFrame>(all, A::Angle, 2, 0.0f, std::nullopt)
      .Key<KfFloatKeyFrame>(all, A::Angle, 4, -0.0f)
      .Key<KfFloatKeyFrame>(all, A::Angle, 9, 90.0f);
  b.Key<KfFloatKeyFrame>(all, A::ScaleX, 2, -1.5f).Key<KfFloatKeyFrame>(all, A::ScaleY, 5, 3.0f);
  b.Key<KfFloatKeyFrame>(all, A::Trans, 0, 0.5f).Key<KfFloatKeyFrame>(all, A::Trans, 8, 1.0f);
  b.Key<KfIntKeyFrame>(all, A::Prio, 2, (1 << 26) + 3, std::nullopt);
  b.Key<KfBoolKeyFrame>(all, A::Hide, 3, true).Key<KfBoolKeyFrame>(all, A::Hide, 5, false);
  b.Key<KfBoolKeyFrame>(all, A::FlipH, 2, true).Key<KfBoolKeyFrame>(all, A::FlipH, 7, false);
  b.Key<KfBoolKeyFrame>(all, A::FlipV, 6, true);
  b.Key<KfIntKeyFrame>(all, A::ImageOffsetX, 1, 2).Key<KfIntKeyFrame>(all, A::ImageOffsetY, 4, -3);
  b.Key<KfIntKeyFrame>(all, A::ImageOffsetH, 0, 4).Key<KfIntKeyFrame>(all, A::OriginOffsetX, 6, 1);
  b.Key<KfColorBlendKeyFrame>(
      all, A::PartsCol, 5,
      kf_test::Blend(KfColorBlendTarget::Overall, KfColorBlendOperation::Mul, {10, 20, 30, 40}));
  // Nothing keyed.
  b.AddPart("bare", KfPartType::Normal, 0, area, 8, 8, false);
  // Keyed, then cut short and made to name a key it does not have.
  int cut = b.AddPart("cut", KfPartType::Normal, 0, area, 8, 8, false);
  b.Key<KfIntKeyFrame>(cut, A::PosX, 0, 4).Key<KfIntKeyFrame>(cut, A::PosX, 10, 24);
  b.Key<KfFloatKeyFrame>(cut, A::Angle, 0, 30.0f).Key<KfFloatKeyFrame>(cut, A::Angle, 10, 60.0f);
  b.Key<KfIntKeyFrame>(cut, A::OriginOffsetY, 2, 7).Key<KfIntKeyFrame>(cut, A::OriginOffsetY, 8, 1);
  b.Key<KfFloatKeyFrame>(cut, A::Trans, 0, 0.5f).Key<KfFloatKeyFrame>(cut, A::Trans, 10, 0.25f);
  auto anim = b.Build();
  KfPartRes& c = b.Part(cut);
  c.PosXValues.resize(4);
  c.AngleValues.at(5)._RefKeyIndex = 9;
  c.OriginOffsetYValues.at(3)._RefKeyIndex = 9;
  c.TransValues.at(6)._RefKeyIndex = 9;
  anim->BuildTracks();
  auto tracks = anim->Tracks();
  ASSERT_NE(tracks, nullptr);

  auto bits = [](float x) {
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
  };
  for (size_t i = 0; i < anim->PartList.size(); ++i) {
    const KfPartRes& r = *anim->PartList[i];
    const KfPartTrack& t = *tracks->Part(i);
    for (int f = -1; f < 12; ++f) {
      SCOPED_TRACE(testing::Message() << r.Name << " frame " << f);
      KfFrameValues want;
      KfOffsetFrame wantOfs;
      KfColorFrame wantColor;
      KfPartTrack::Evaluate(r, f, want, &wantOfs, &wantColor);
      const KfFrameValues& got = *t.At(f);
      EXPECT_EQ(got.posX, want.posX);
      EXPECT_EQ(got.posY, want.posY);
      EXPECT_EQ(bits(got.halfSin), bits(want.halfSin));
      EXPECT_EQ(bits(got.halfCos), bits(want.halfCos));
      EXPECT_EQ(bits(got.scaleX), bits(want.scaleX));
      EXPECT_EQ(bits(got.scaleY), bits(want.scaleY));
      EXPECT_EQ(bits(got.trans), bits(want.trans));
      EXPECT_EQ(got.prio, want.prio);
      EXPECT_EQ(got.flags, want.flags);
      if (const KfOffsetFrame* o = t.OffsetsAt(f)) {
        EXPECT_EQ(std::memcmp(o, &wantOfs, sizeof wantOfs), 0);
      } else {
        const KfOffsetFrame none;
        EXPECT_EQ(std::memcmp(&none, &wantOfs, sizeof wantOfs), 0);
      }
      if (const KfColorFrame* col = t.ColorAt(f)) {
        EXPECT_EQ(col->value, wantColor.value);
        EXPECT_EQ(col->op, wantColor.op);
        EXPECT_EQ(col->hasColors, wantColor.hasColors);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(col->colors[k], wantColor.colors[k]);
      } else {
        EXPECT_EQ(wantColor.value, nullptr);
      }
    }
  }
  // The fixture reaches what it is meant to: a negative zero, a rounded priority, a flip, and
  // the cut part's missing keys read as no angle and full opacity.
  const KfPartTrack& t = *tracks->Part(static_cast<size_t>(all));
  EXPECT_EQ(bits(t.At(1)->halfSin), bits(-0.0f));
  EXPECT_EQ(bits(t.At(2)->halfSin), bits(0.0f));
  EXPECT_NE(t.At(2)->prio, (1 << 26) + 3);
  EXPECT_TRUE(t.At(3)->flags & KfFrameValues::kFlipH);
  EXPECT_EQ(tracks->Part(static_cast<size_t>(cut))->At(5)->halfCos, 1.0f);
  EXPECT_EQ(tracks->Part(static_cast<size_t>(cut))->At(6)->trans, 1.0f);
}

TEST(KfPartTrack, OwnedByTheAssetAndOnlyForItsImportStamp) {
  auto anim = Keyed();
  auto a = anim->Tracks();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(anim->Tracks(), a);  // built once, handed out as is
  EXPECT_EQ(a->Part(1)->source(), anim->PartList[1].get());
  // Another asset has its own records, never those of an asset at the same address.
  EXPECT_NE(Keyed()->Tracks()->Part(1)->source(), a->Part(1)->source());

  // Changed in place under a new stamp: the old records no longer answer for it.
  anim->SetImportedTime(99);
  EXPECT_EQ(anim->Tracks(), nullptr);
  anim->BuildTracks();
  ASSERT_NE(anim->Tracks(), nullptr);
  EXPECT_NE(anim->Tracks(), a);

  KfAnimation bare;
  EXPECT_EQ(bare.Tracks(), nullptr);
}

// Records that would take more than their budget are not built: the asset plays from its value
// tables, instead of a load that runs out of memory.
TEST(KfPartTrack, NotBuiltPastTheirBudget) {
  auto anim = std::make_shared<KfAnimation>();
  anim->name = "long";
  std::vector<std::shared_ptr<KfPartRes>> parts;
  for (int i = 0; i < 100; ++i) {
    auto p = std::make_shared<KfPartRes>();
    p->MyId = i;
    p->ParentId = i - 1;
    p->FrameNum = 1 << 20;
    anim->PartList.push_back(p);
    parts.push_back(p);
  }
  EXPECT_GT(KfAnimationTracks::BytesFor(*anim), KfAnimationTracks::kMaxBytes);
  engine::LogCapture log;
  anim->BuildTracks();
  EXPECT_EQ(anim->Tracks(), nullptr);
  EXPECT_EQ(log.Count("Animation \"long\": 100 parts' per-frame records would take",
                      engine::LogLevel::Warning),
            1);
  anim->PartList.resize(2);
  parts[1]->FrameNum = 60;
  parts[0]->FrameNum = 60;
  anim->BuildTracks();
  EXPECT_NE(anim->Tracks(), nullptr);
}

}  // namespace
