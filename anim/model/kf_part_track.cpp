#include "anim/model/kf_part_track.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>

namespace {
constexpr float kHalfDeg2Rad = std::numbers::pi_v<float> / 360.0f;

// The same bits of every pose field (a negative zero is another pose: it reaches the matrix).
static_assert(offsetof(KfFrameValues, scaleY) ==
                  offsetof(KfFrameValues, halfSin) + 3 * sizeof(float),
              "the angle and scale fields lie side by side");
bool SamePose(const KfFrameValues& a, const KfFrameValues& b) {
  constexpr uint32_t kFlips = KfFrameValues::kFlipH | KfFrameValues::kFlipV;
  return a.posX == b.posX && a.posY == b.posY &&
         std::memcmp(&a.halfSin, &b.halfSin, 4 * sizeof(float)) == 0 &&
         (a.flags & kFlips) == (b.flags & kFlips);
}
}  // namespace

void KfPartTrack::Evaluate(const KfPartRes& r, int32_t f, KfFrameValues& v, KfOffsetFrame* o,
                           KfColorFrame* color) {
  v.posX = r.PosX(f);
  v.posY = r.PosY(f);
  const float h = r.Angle(f) * kHalfDeg2Rad;
  v.halfSin = std::sin(h);
  v.halfCos = std::cos(h);
  v.scaleX = r.ScaleX(f);
  v.scaleY = r.ScaleY(f);
  v.trans = r.Trans(f);
  v.prio = static_cast<int32_t>(r.Prio(f));
  v.flags = (r.Hide(f) ? KfFrameValues::kHide : 0u) |
            (r.IsBeforeFirstKey(f) ? KfFrameValues::kBeforeFirstHide : 0u) |
            (r.FlipH(f) ? KfFrameValues::kFlipH : 0u) | (r.FlipV(f) ? KfFrameValues::kFlipV : 0u);
  if (o) {
    o->imgOfsX = r.ImageOffsetX(f);
    o->imgOfsY = r.ImageOffsetY(f);
    o->imgOfsW = r.ImageOffsetW(f);
    o->imgOfsH = r.ImageOffsetH(f);
    o->originOfsX = r.OriginOffsetX(f);
    o->originOfsY = r.OriginOffsetY(f);
  }
  if (!color) return;
  color->value = r.PartsCol(f);
  const KfColorBlendKeyValue* c = color->value;
  color->op = c ? c->Operation : KfColorBlendOperation::Non;
  color->hasColors = c && !c->Colors.empty();
  if (!color->hasColors) return;
  const bool perCorner = c->Target == KfColorBlendTarget::Vertex;
  const size_t last = c->Colors.size() - 1;
  for (size_t i = 0; i < 4; ++i) {
    // A track with fewer than four corner colours repeats its last one.
    const KfColorRef& ref = c->Colors[perCorner ? (i < last ? i : last) : 0];
    color->colors[i] = static_cast<engine::Color>(ref);
  }
}

KfAnimationTracks::KfAnimationTracks(const KfAnimation& anim)
    : stamp_(anim.ImportedTime), stampHigh_(anim.ImportedTimeHigh) {
  static const KfPartRes kEmpty;
  const size_t n = anim.PartList.size();
  int32_t frameCount = 1;
  size_t offsetParts = 0, colorParts = 0;
  parts_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const KfPartRes& r = anim.PartList[i] ? *anim.PartList[i] : kEmpty;
    KfPartTrack& t = parts_[i];
    t.source_ = &r;
    t.flags_ = r._hasAttrFlags;
    frameCount = std::max(frameCount, r.FrameNum);
    if (r.HasAttrFlags(KfKeyAttrFlags::ImageOffset | KfKeyAttrFlags::OriginOffset)) ++offsetParts;
    if (r.HasAttrFlags(KfKeyAttrFlags::PartsCol)) ++colorParts;
  }
  frameCount_ = frameCount;
  offsetParts_ = offsetParts;
  colorParts_ = colorParts;
  const size_t entries = static_cast<size_t>(frameCount) + 1;
  values_.resize(entries * n);
  offsets_.resize(entries * offsetParts);
  colors_.resize(entries * colorParts);
  size_t offsetColumn = 0, colorColumn = 0;
  for (size_t i = 0; i < n; ++i) {
    KfPartTrack& t = parts_[i];
    const KfPartRes& r = *t.source_;
    t.frameCount_ = frameCount;
    t.values_ = values_.data() + i;
    t.stride_ = n;
    t.column_ = static_cast<int32_t>(i);
    if (r.HasAttrFlags(KfKeyAttrFlags::ImageOffset | KfKeyAttrFlags::OriginOffset)) {
      t.offsetColumn_ = static_cast<int32_t>(offsetColumn);
      t.offsets_ = offsets_.data() + offsetColumn++;
      t.offsetStride_ = offsetParts;
    }
    if (r.HasAttrFlags(KfKeyAttrFlags::PartsCol)) {
      t.colorColumn_ = static_cast<int32_t>(colorColumn);
      t.colors_ = colors_.data() + colorColumn++;
      t.colorStride_ = colorParts;
    }
    for (int32_t f = -1; f < frameCount; ++f) {
      const size_t e = KfPartTrack::Index(f);
      KfOffsetFrame* o = t.offsets_ ? &offsets_[e * offsetParts + offsetColumn - 1] : nullptr;
      KfColorFrame* c = t.colors_ ? &colors_[e * colorParts + colorColumn - 1] : nullptr;
      KfPartTrack::Evaluate(r, f, values_[e * n + i], o, c);
      if (f >= 1 && !t.poseVaries_) t.poseVaries_ = !SamePose(values_[e * n + i], values_[n + i]);
    }
  }
}

size_t KfAnimationTracks::BytesFor(const KfAnimation& anim) {
  int32_t frameCount = 1;
  size_t offsetParts = 0, colorParts = 0;
  for (const auto& r : anim.PartList) {
    if (!r) continue;
    frameCount = std::max(frameCount, r->FrameNum);
    if (r->HasAttrFlags(KfKeyAttrFlags::ImageOffset | KfKeyAttrFlags::OriginOffset)) ++offsetParts;
    if (r->HasAttrFlags(KfKeyAttrFlags::PartsCol)) ++colorParts;
  }
  const size_t row = anim.PartList.size() * sizeof(KfFrameValues) +
                     offsetParts * sizeof(KfOffsetFrame) + colorParts * sizeof(KfColorFrame);
  return (static_cast<size_t>(frameCount) + 1) * row + anim.PartList.size() * sizeof(KfPartTrack);
}

KfAnimationTracks::Row KfAnimationTracks::RowAt(int32_t frame) const {
  if (frame >= frameCount_) return {};
  const size_t e = KfPartTrack::Index(frame);
  Row row;
  row.values = values_.data() + e * parts_.size();
  if (offsetParts_ > 0) row.offsets = offsets_.data() + e * offsetParts_;
  if (colorParts_ > 0) row.colors = colors_.data() + e * colorParts_;
  return row;
}
