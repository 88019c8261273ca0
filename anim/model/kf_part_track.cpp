#include "anim/model/kf_part_track.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <type_traits>
#include <utility>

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

// Hands put(entry, value) one attribute's value at every entry (entry 0 for the negative
// frames, entry f + 1 for frame f), as the accessor answers it. An attribute without keys and a
// slot naming no key are left out: the records start with the accessors' answer for those.
template <class Slot, class Key, class Put>
void ForEachEntry(const KfPartRes& r, KfKeyAttrFlags flag, const std::vector<Slot>& values,
                  const std::vector<Key>& keys, size_t entries, Put put) {
  if (!r.HasAttrFlags(flag)) return;
  for (size_t e = 0; e < entries; ++e) {
    const auto* v = KfPartRes::AttrValue(values, keys, static_cast<int32_t>(e) - 1);
    if (v) put(e, *v);
  }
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
  if (color) EvaluateColor(r, f, color);
}

void KfPartTrack::EvaluateColor(const KfPartRes& r, int32_t f, KfColorFrame* color) {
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
    FillColumns(r, i, t);
    for (size_t e = 2; e < entries && !t.poseVaries_; ++e)
      t.poseVaries_ = !SamePose(values_[e * n + i], values_[n + i]);
  }
}

// The same values as KfPartTrack::Evaluate at every entry, written attribute by attribute:
// each attribute's slots are walked once, and one without keys costs nothing.
void KfAnimationTracks::FillColumns(const KfPartRes& r, size_t part, const KfPartTrack& t) {
  const size_t n = parts_.size();
  const size_t entries = static_cast<size_t>(frameCount_) + 1;
  KfFrameValues* col = values_.data() + part;
  auto at = [col, n](size_t e) -> KfFrameValues& { return col[e * n]; };
  using F = KfKeyAttrFlags;
  // Hands each value to its field of the entry's record.
  auto into = [&at](auto field) { return [&at, field](size_t e, auto x) { at(e).*field = x; }; };
  ForEachEntry(r, F::PosX, r.PosXValues, r.PosXKeys, entries, into(&KfFrameValues::posX));
  ForEachEntry(r, F::PosY, r.PosYValues, r.PosYKeys, entries, into(&KfFrameValues::posY));
  // Angles repeat from frame to frame: the sine and cosine are taken again only on a change.
  uint32_t lastBits = 0;
  float lastSin = 0, lastCos = 1;
  bool haveLast = false;
  ForEachEntry(r, F::Angle, r.AngleValues, r.AngleKeys, entries, [&](size_t e, float degrees) {
    const float h = degrees * kHalfDeg2Rad;
    uint32_t bits;
    std::memcpy(&bits, &h, sizeof bits);
    if (!haveLast || bits != lastBits) {
      lastSin = std::sin(h);
      lastCos = std::cos(h);
      lastBits = bits;
      haveLast = true;
    }
    at(e).halfSin = lastSin;
    at(e).halfCos = lastCos;
  });
  ForEachEntry(r, F::ScaleX, r.ScaleXValues, r.ScaleXKeys, entries, into(&KfFrameValues::scaleX));
  ForEachEntry(r, F::ScaleY, r.ScaleYValues, r.ScaleYKeys, entries, into(&KfFrameValues::scaleY));
  ForEachEntry(r, F::Trans, r.TransValues, r.TransKeys, entries, into(&KfFrameValues::trans));
  // Through a float, as the accessor answers it.
  ForEachEntry(r, F::Prio, r.PrioValues, r.PrioKeys, entries, [&](size_t e, int32_t p) {
    at(e).prio = static_cast<int32_t>(static_cast<float>(p));
  });
  for (size_t e = 0; e < entries; ++e) {
    const auto f = static_cast<int32_t>(e) - 1;
    at(e).flags = (r.Hide(f) ? KfFrameValues::kHide : 0u) |
                  (r.IsBeforeFirstKey(f) ? KfFrameValues::kBeforeFirstHide : 0u);
  }
  ForEachEntry(r, F::FlipH, r.FlipHValues, r.FlipHKeys, entries, [&](size_t e, bool on) {
    if (on) at(e).flags |= KfFrameValues::kFlipH;
  });
  ForEachEntry(r, F::FlipV, r.FlipVValues, r.FlipVKeys, entries, [&](size_t e, bool on) {
    if (on) at(e).flags |= KfFrameValues::kFlipV;
  });

  if (t.offsets_) {
    KfOffsetFrame* ofs = offsets_.data() + t.offsetColumn_;
    auto to = [ofs, this](auto field) {
      return [ofs, this, field](size_t e, int32_t x) { ofs[e * offsetParts_].*field = x; };
    };
    // The six offsets, each into its own field.
    using O = KfOffsetFrame;
    static constexpr std::pair<KfKeyAttr, int32_t O::*> kFields[] = {
        {KfKeyAttr::ImageOffsetX, &O::imgOfsX},     {KfKeyAttr::ImageOffsetY, &O::imgOfsY},
        {KfKeyAttr::ImageOffsetW, &O::imgOfsW},     {KfKeyAttr::ImageOffsetH, &O::imgOfsH},
        {KfKeyAttr::OriginOffsetX, &O::originOfsX}, {KfKeyAttr::OriginOffsetY, &O::originOfsY}};
    for (const auto& [attr, field] : kFields) {
      r.VisitAttr(attr, [&, attr = attr, field = field](const auto& keys, const auto& values) {
        using Slot = typename std::decay_t<decltype(values)>::value_type;
        if constexpr (std::is_same_v<Slot, KfIntAttrValue>)
          ForEachEntry(r, KfFlagOf(attr), values, keys, entries, to(field));
      });
    }
  }
  if (t.colors_) {
    KfColorFrame* colors = colors_.data() + t.colorColumn_;
    for (size_t e = 0; e < entries; ++e)
      KfPartTrack::EvaluateColor(r, static_cast<int32_t>(e) - 1, &colors[e * colorParts_]);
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
