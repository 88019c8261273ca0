#include "anim/model/kf_part_track.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>

namespace {
// Degrees to half an angle in radians: 90 degrees gives pi/4, so halfSin and halfCos are both
// about 0.7071.
constexpr float kHalfDeg2Rad = std::numbers::pi_v<float> / 360.0f;

// The same bits of every pose field (a negative zero is another pose: it reaches the matrix).
static_assert(offsetof(KfFrameValues, scaleY) ==
                  offsetof(KfFrameValues, halfSin) + 3 * sizeof(float),
              "the angle and scale fields lie side by side");
// Ignores trans, prio and the hide bits, so a part that merely fades or hides still counts as
// having a constant pose.
bool SamePose(const KfFrameValues& a, const KfFrameValues& b) {
  constexpr uint32_t kFlips = KfFrameValues::kFlipH | KfFrameValues::kFlipV;
  // The memcmp spans halfSin to scaleY as one block of four floats, so a field inserted between
  // them would break it.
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
  if (!r.HasAttrFlags(flag) || values.empty()) return;
  using V = typename Slot::StoredValue;
  // KfPartRes::AttrValue for one slot: its own value or its key's (a negative index other
  // than -1 turns into one past every key).
  auto resolve = [&keys](const Slot& s) -> const V* {
    if (s._RefKeyIndex == -1) return &s._Value;
    const auto k = static_cast<size_t>(static_cast<int64_t>(s._RefKeyIndex));
    return k < keys.size() ? &keys[k].Value : nullptr;
  };
  // Entry 0 (the negative frames) reads slot 0, entry e (frame e - 1) slot e - 1 up to the
  // last slot, which stands for every later frame.
  const size_t n = values.size();
  const size_t direct = std::min(entries, n + 1);
  if (const V* v = resolve(values[0])) put(0, *v);
  for (size_t e = 1; e < direct; ++e) {
    if (const V* v = resolve(values[e - 1])) put(e, *v);
  }
  if (direct < entries) {
    if (const V* v = resolve(values[n - 1])) {
      for (size_t e = direct; e < entries; ++e) put(e, *v);
    }
  }
}

// The half angle's sine and cosine at every entry of an angle track. Angles repeat from frame
// to frame: the sine and cosine are taken again only on a change.
template <class Slot, class Key, class At>
void FillHalfAngles(const KfPartRes& r, KfKeyAttrFlags flag, const std::vector<Slot>& values,
                    const std::vector<Key>& keys, size_t entries, At at) {
  uint32_t lastBits = 0;
  float lastSin = 0, lastCos = 1;
  bool haveLast = false;
  ForEachEntry(r, flag, values, keys, entries, [&](size_t e, float degrees) {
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
}

uint32_t ShownBits(bool hidden, bool beforeFirstKey) {
  return (hidden ? KfFrameValues::kHide : 0u) |
         (beforeFirstKey ? KfFrameValues::kBeforeFirstHide : 0u);
}

// The shown bits at every entry, as Hide and IsBeforeFirstKey answer them: hidden before the
// first key and without keys, else the slot's flag (hidden when it names no key).
template <class Slot, class Key, class At>
void FillShown(const KfPartRes& r, KfKeyAttrFlags flag, const std::vector<Slot>& values,
               const std::vector<Key>& keys, size_t entries, At at) {
  const int64_t first = keys.empty() ? INT64_MAX : keys.front()._Time;
  const bool read = r.HasAttrFlags(flag) && !values.empty();
  const size_t last = values.empty() ? 0 : values.size() - 1;
  for (size_t e = 0; e < entries; ++e) {
    const int64_t f = static_cast<int64_t>(e) - 1;
    const bool before = f < first;
    bool hidden = true;
    if (!before && read) {
      const Slot& s = values[std::min(static_cast<size_t>(std::max<int64_t>(f, 0)), last)];
      const auto k = static_cast<size_t>(static_cast<int64_t>(s._RefKeyIndex));
      if (s._RefKeyIndex == -1)
        hidden = s._Value;
      else if (k < keys.size())
        hidden = keys[k].Value;
    }
    at(e).flags |= ShownBits(hidden, before);
  }
}

// Where the records keep each attribute: the Record column of the attribute table.
enum class Rec { Pose, Angle, Flag, Shown, Offset, Color, None };
#define KF_ATTR_REC(Name, Tag, Value, Cast, Answer, Absent, Before, Range, Record, ...) Rec::Record,
constexpr Rec kRecOf[] = {KF_ATTRIBUTES(KF_ATTR_REC)};
#undef KF_ATTR_REC

constexpr KfKeyAttrFlags AttrsKeptIn(Rec rec) {
  KfKeyAttrFlags flags = KfKeyAttrFlags::None;
  for (int32_t a = 0; a < kKfKeyAttrNum; ++a)
    if (kRecOf[a] == rec) flags |= KfFlagOf(static_cast<KfKeyAttr>(a));
  return flags;
}
// The attributes of the offset and colour records: a part without their keys has none.
constexpr KfKeyAttrFlags kOffsetAttrs = AttrsKeptIn(Rec::Offset);
constexpr KfKeyAttrFlags kColorAttrs = AttrsKeptIn(Rec::Color);

// Records start as the accessors' answers without keys, and ForEachEntry gives the frames
// before the first key the first key's value: both must hold for the records filled that way.
#define KF_ATTR_CHECK(Name, Tag, Value, Cast, Answer, Absent, Before, Range, Record, Field) \
  KF_CHECK_##Record(Absent, KfAttrBefore::Before == KfAttrBefore::First, Field)
#define KF_CHECK_Pose(Absent, First, Field) static_assert(First && KfFrameValues{}.Field == Absent);
#define KF_CHECK_Angle(Absent, First, Field)                            \
  static_assert(First && Absent == 0 && KfFrameValues{}.halfSin == 0 && \
                KfFrameValues{}.halfCos == 1);
#define KF_CHECK_Flag(Absent, First, Field) \
  static_assert(First && !(Absent) && !(KfFrameValues{}.flags & KfFrameValues::Field));
#define KF_CHECK_Offset(Absent, First, Field) \
  static_assert(First && KfOffsetFrame{}.Field == Absent);
#define KF_CHECK_Shown(Absent, First, Field)
#define KF_CHECK_Color(Absent, First, Field)
#define KF_CHECK_None(Absent, First, Field)
KF_ATTRIBUTES(KF_ATTR_CHECK)
#undef KF_ATTR_CHECK

// Evaluate: one attribute's answer at frame f into the records v, *o and *color.
#define KF_ATTR_EVALUATE(Name, Tag, Value, Cast, Answer, Absent, Before, Range, Record, Field) \
  KF_EVALUATE_##Record(Name, Field)
#define KF_EVALUATE_Pose(Name, Field) v.Field = static_cast<decltype(v.Field)>(r.Name(f));
#define KF_EVALUATE_Angle(Name, Field)        \
  {                                           \
    const float h = r.Name(f) * kHalfDeg2Rad; \
    v.halfSin = std::sin(h);                  \
    v.halfCos = std::cos(h);                  \
  }
#define KF_EVALUATE_Flag(Name, Field) \
  if (r.Name(f)) v.flags |= KfFrameValues::Field;
#define KF_EVALUATE_Shown(Name, Field) v.flags |= ShownBits(r.Name(f), r.IsBeforeFirstKey(f));
#define KF_EVALUATE_Offset(Name, Field) \
  if (o) o->Field = r.Name(f);
#define KF_EVALUATE_Color(Name, Field) \
  if (color) EvaluateColor(r.Name(f), color);
#define KF_EVALUATE_None(Name, Field)

// FillColumns: one attribute's records at every entry, walking its slots once; an attribute
// without keys costs nothing. Values pass through the accessor's type, as the accessor
// answers them.
#define KF_ATTR_FILL(Name, Tag, Value, Cast, Answer, Absent, Before, Range, Record, Field) \
  KF_FILL_##Record(Name, Field)
#define KF_FILL_Pose(Name, Field)                                                               \
  ForEachEntry(                                                                                 \
      r, KfKeyAttrFlags::Name, r.Name##Values, r.Name##Keys, entries, [&at](size_t e, auto x) { \
        at(e).Field = static_cast<decltype(at(e).Field)>(static_cast<decltype(r.Name(0))>(x));  \
      });
#define KF_FILL_Angle(Name, Field) \
  FillHalfAngles(r, KfKeyAttrFlags::Name, r.Name##Values, r.Name##Keys, entries, at);
#define KF_FILL_Flag(Name, Field)                                              \
  ForEachEntry(r, KfKeyAttrFlags::Name, r.Name##Values, r.Name##Keys, entries, \
               [&at](size_t e, bool on) {                                      \
                 if (on) at(e).flags |= KfFrameValues::Field;                  \
               });
// Every entry: a part without Hide keys is hidden.
#define KF_FILL_Shown(Name, Field) \
  FillShown(r, KfKeyAttrFlags::Name, r.Name##Values, r.Name##Keys, entries, at);
#define KF_FILL_Offset(Name, Field)                                                      \
  if (ofs) {                                                                             \
    ForEachEntry(r, KfKeyAttrFlags::Name, r.Name##Values, r.Name##Keys, entries,         \
                 [ofs, this](size_t e, int32_t x) { ofs[e * offsetParts_].Field = x; }); \
  }
#define KF_FILL_Color(Name, Field)                                                               \
  if (colors) {                                                                                  \
    for (size_t e = 0; e < entries; ++e)                                                         \
      KfPartTrack::EvaluateColor(r.Name(static_cast<int32_t>(e) - 1), &colors[e * colorParts_]); \
  }
#define KF_FILL_None(Name, Field)
}  // namespace

void KfPartTrack::Evaluate(const KfPartRes& r, int32_t f, KfFrameValues& v, KfOffsetFrame* o,
                           KfColorFrame* color) {
  v.flags = 0;
  KF_ATTRIBUTES(KF_ATTR_EVALUATE)  // 0 to 20
}

void KfPartTrack::EvaluateColor(const KfColorBlendKeyValue* c, KfColorFrame* color) {
  color->value = c;
  color->op = c ? c->Operation : KfColorBlendOperation::Non;
  color->hasColors = c && !c->Colors.empty();
  if (!color->hasColors) return;
  // Each channel / 255, as KfColorRef's conversion gives it.
  static const auto kChannel = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
    return t;
  }();
  auto convert = [](const KfColorRef& ref) {
    return engine::Color(kChannel[ref.R], kChannel[ref.G], kChannel[ref.B], kChannel[ref.A]);
  };
  if (c->Target != KfColorBlendTarget::Vertex) {
    const engine::Color one = convert(c->Colors[0]);
    for (engine::Color& out : color->colors) out = one;
    return;
  }
  const size_t last = c->Colors.size() - 1;
  for (size_t i = 0; i < 4; ++i) {
    // A track with fewer than four corner colours repeats its last one.
    color->colors[i] = convert(c->Colors[i < last ? i : last]);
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
    if (r.HasAttrFlags(kOffsetAttrs)) ++offsetParts;
    if (r.HasAttrFlags(kColorAttrs)) ++colorParts;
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
    if (r.HasAttrFlags(kOffsetAttrs)) {
      t.offsetColumn_ = static_cast<int32_t>(offsetColumn);
      t.offsets_ = offsets_.data() + offsetColumn++;
      t.offsetStride_ = offsetParts;
    }
    if (r.HasAttrFlags(kColorAttrs)) {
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
  KfOffsetFrame* ofs = t.offsets_ ? offsets_.data() + t.offsetColumn_ : nullptr;
  KfColorFrame* colors = t.colors_ ? colors_.data() + t.colorColumn_ : nullptr;
  KF_ATTRIBUTES(KF_ATTR_FILL)  // 0 to 20
}

size_t KfAnimationTracks::BytesFor(const KfAnimation& anim) {
  int32_t frameCount = 1;
  size_t offsetParts = 0, colorParts = 0;
  for (const auto& r : anim.PartList) {
    if (!r) continue;
    frameCount = std::max(frameCount, r->FrameNum);
    if (r->HasAttrFlags(kOffsetAttrs)) ++offsetParts;
    if (r->HasAttrFlags(kColorAttrs)) ++colorParts;
  }
  const size_t row = anim.PartList.size() * sizeof(KfFrameValues) +
                     offsetParts * sizeof(KfOffsetFrame) + colorParts * sizeof(KfColorFrame);
  return (static_cast<size_t>(frameCount) + 1) * row + anim.PartList.size() * sizeof(KfPartTrack);
}

KfAnimationTracks::Row KfAnimationTracks::RowAt(int32_t frame) const {
  // A frame past the end gets a default Row, not the last frame's; negative frames share entry 0.
  if (frame >= frameCount_) return {};
  const size_t e = KfPartTrack::Index(frame);
  Row row;
  row.values = values_.data() + e * parts_.size();
  // Indexed by the part's offset column, not by its part index; the colours work likewise.
  if (offsetParts_ > 0) row.offsets = offsets_.data() + e * offsetParts_;
  if (colorParts_ > 0) row.colors = colors_.data() + e * colorParts_;
  return row;
}
