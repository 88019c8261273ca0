/*
 * Turns the keys of a part into per-frame tracks, and computes its quad corners and texture
 * coordinates. AddKeyFrame appends keys to the typed list that VisitAttr selects; CreateAttrValues
 * then walks the frames with a pair of neighbouring keys and fills each slot with a computed value
 * or with the index of a key. The walk only moves forward and nothing here sorts, so keys must be
 * added in time order. Keys added later do not reach the tracks until CreateAttrValues runs again.
 */
#include "anim/model/kf_part_res.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "anim/model/kf_interpolation.h"
#include "anim/model/kf_key_attr_desc.h"
#include "engine/core/log.h"

namespace {

void LogUnknownAttr(KfKeyAttr attr) {
  engine::Log::Error("Unknown attribute: " + KfEnumText(attr));
}

// Converts a type-erased number into an integer track value: floats round to the nearest
// integer, halves to the even neighbour. False when it is no number or out of range.
bool ToTrackInt(const KfValue& v, int32_t* out) {
  // Integers are passed through untouched; a detour through float would lose precision above 2^24.
  if (const int32_t* i = std::get_if<int32_t>(&v)) {
    *out = *i;
    return true;
  }
  if (const bool* b = std::get_if<bool>(&v)) {
    *out = *b ? 1 : 0;
    return true;
  }
  if (const float* f = std::get_if<float>(&v)) {
    // Rounded in double, because the upper int32_t limit has no exact float form. 2.5 gives 2 and
    // 3.5 gives 4; NaN fails both comparisons of the next test and is refused with the
    // out-of-range values.
    const double d = std::nearbyint(static_cast<double>(*f));  // default mode: ties to even
    if (!(d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max()))
      return false;
    *out = static_cast<int32_t>(d);
    return true;
  }
  return false;
}

// Stores v into slot by the slot's kind; false when the value does not fit it.
template <class Slot>
bool StoreValue(Slot& slot, const KfValue& v) {
  using T = typename Slot::ValueKind;
  // Integer tracks accept other number types because interpolation between plain keys yields a
  // float; a 4.5 between two POSX keys is stored as 4.
  if constexpr (std::is_same_v<T, int32_t>) {
    int32_t i = 0;
    if (!ToTrackInt(v, &i)) return false;
    slot.SetValue(i);
    return true;
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, bool>) {
    // These kinds need exactly their own type, with no conversion between bool, int and float.
    const T* p = std::get_if<T>(&v);
    if (!p) return false;
    slot.SetValue(*p);
    return true;
  } else {
    // A structured slot reports a wrong class by throwing; this becomes false so that the caller
    // handles all kinds alike.
    try {
      slot.SetValue(v);
      return true;
    } catch (const KfTypeError&) {
      return false;
    }
  }
}

template <class Key, class Slot>
void StoreFrame(KfKeyAttr attr, const std::vector<Key>& keys, int32_t prevIndex, int32_t nextIndex,
                int32_t t, Slot& slot) {
  // The caller guarantees that both indices are valid and that t is not before prev. On a failure
  // the slot stays as it was passed in and the error is only logged, so the remaining frames are
  // still computed.
  const Key& prev = keys[static_cast<size_t>(prevIndex)];
  const Key& next = keys[static_cast<size_t>(nextIndex)];
  if constexpr (std::is_same_v<typename Key::ValueKind, KfColorBlendKeyValue>) {
    // Two keys without a target have nothing to blend between.
    if (prev.Value && next.Value && prev.Value->Target == KfColorBlendTarget::None &&
        next.Value->Target == KfColorBlendTarget::None) {
      // The slot points at the earlier key instead, which also avoids the error that the colour
      // Interpolate logs for such a pair.
      slot.SetRefKeyIndex(prevIndex);
      return;
    }
  }
  KfValue value;
  try {
    // On the key's own frame its exact value is taken without interpolation. This also covers two
    // keys on one frame, where the time span between them would be zero.
    value =
        t == prev._Time ? prev.ObjectValue() : KfInterpolation::InterpolateKeyValue(prev, next, t);
  } catch (const KfTypeError& e) {
    engine::Log::Error(std::string("[INTERNAL] failed to interpolate ") +
                       std::string(KfEnumName(attr)) + " at frame " + std::to_string(t) + ": " +
                       e.what());
    return;
  }
  if (!StoreValue(slot, value)) {
    engine::Log::Error("[INTERNAL] failed to unbox: " + KfValueText(value));
    return;
  }
  if constexpr (std::is_same_v<typename Key::ValueKind, KfColorBlendKeyValue>) {
    // Once either key colours by corner, the whole span is marked Vertex with the next key's
    // operation. From Overall to Vertex, the blend alone would keep Overall until time 1.
    const bool toVertex = (prev.Value && prev.Value->Target == KfColorBlendTarget::Vertex) ||
                          (next.Value && next.Value->Target == KfColorBlendTarget::Vertex);
    // A reference to the slot's own pointer, so the changes below land in the track without
    // another SetValue.
    auto& stored = slot._Value;
    if (toVertex && stored && next.Value &&
        (stored->Target != KfColorBlendTarget::Vertex ||
         stored->Operation != next.Value->Operation)) {
      // The frame on a key holds the key's own object; the key itself must not change.
      if (stored == prev.Value) stored = std::make_shared<KfColorBlendKeyValue>(*stored);
      stored->Target = KfColorBlendTarget::Vertex;
      stored->Operation = next.Value->Operation;
    }
  }
}

// Length of an attribute's track: 1 when every key is alike (or the single key of anything
// but a Hide key that shows the part), else frameNum.
template <class Key>
int32_t TrackLength(KfKeyAttr attr, const std::vector<Key>& keys, int32_t frameNum) {
  // Needs at least one key, which both callers check. Times are not compared: equal keys at frames
  // 10 and 50 still need just one slot. Curves must match too, and structured values count as
  // alike only when the keys share one object, so two objects with equal content give the full
  // length.
  if (keys.size() >= 2) {
    for (size_t k = 1; k < keys.size(); ++k)
      if (!keys[k].EqualsValue(keys[0])) return frameNum;
    return 1;
  }
  if constexpr (std::is_same_v<typename Key::ValueKind, bool>) {
    // A single Hide key that hides the part needs every frame: before the key it is shown.
    if (attr == KfKeyAttr::Hide && !keys[0].Value) return frameNum;
  }
  return 1;
}

}  // namespace

// The key is copied, but a structured key's copy still shares its value object with the original.
// A key of the wrong kind raises KfTypeError before the list changes; an unknown attribute is only
// logged.
void KfPartRes::AddKeyFrame(KfKeyAttr attr, const KfKeyFrameInterface& key) {
  const bool known = VisitAttr(attr, [&](auto& keys, auto&) {
    using Key = typename std::decay_t<decltype(keys)>::value_type;
    const auto* typed = dynamic_cast<const Key*>(&key);
    if (!typed) {
      throw KfTypeError(std::string("AddKeyFrame: ") + std::string(KfEnumName(attr)) +
                        " takes keys of kind " + KfKindName<typename Key::ValueKind>());
    }
    keys.push_back(*typed);
  });
  if (!known) LogUnknownAttr(attr);
}

void KfPartRes::CreateAttrValues(int32_t frameNum) {
  // Returning here leaves FrameNum, the tracks and the transparency flag from an earlier call as
  // they were.
  if (frameNum < 1) {
    engine::Log::Warning("No keys to precalculate.");
    return;
  }
  FrameNum = frameNum;
  for (int32_t a = 0; a < kKfKeyAttrNum; ++a) {
    const auto attr = static_cast<KfKeyAttr>(a);
    VisitAttr(attr, [&](auto& keys, auto& values) {
      using Slot = typename std::decay_t<decltype(values)>::value_type;
      if (keys.empty()) return;
      const int32_t length = TrackLength(attr, keys, frameNum);
      const KfKeyAttrDesc* desc = KfKeyAttrDescManager::GetById(attr);
      // An attribute without a descriptor is treated as not interpolatable, so its slots just
      // refer to keys.
      const bool interpolatable = desc && desc->NeedsInterpolatable();
      // Replaces the whole previous track, so the function can be run again after keys change.
      values.assign(static_cast<size_t>(length), Slot());
      _hasAttrFlags |= KfFlagOf(attr);
      const auto keyNum = static_cast<int32_t>(keys.size());
      int32_t prevIndex = 0;
      // -1 means there is no later key; a single key is therefore never interpolated.
      int32_t nextIndex = keyNum >= 2 ? 1 : -1;
      for (int32_t t = 0; t < length; ++t) {
        // At most one key is passed per frame.
        if (nextIndex >= 0 && t >= keys[static_cast<size_t>(nextIndex)]._Time) {
          // With keys at 0, 10 and 20, the pair is (0, 1) up to frame 9, (1, 2) from frame 10, and
          // (2, none) from frame 20 on.
          prevIndex = nextIndex;
          nextIndex = nextIndex + 1 < keyNum ? nextIndex + 1 : -1;
        }
        Slot slot;
        // With a first key at frame 5, frames 0 to 4 fail the last test and refer to key 0, so the
        // first value also holds before its key.
        if (interpolatable && nextIndex >= 0 && t >= keys[static_cast<size_t>(prevIndex)]._Time) {
          StoreFrame(attr, keys, prevIndex, nextIndex, t, slot);
        } else {
          // Before the first key, after the last and for never-interpolated attributes.
          slot.SetRefKeyIndex(prevIndex);
        }
        values[static_cast<size_t>(t)] = std::move(slot);
      }
    });
  }
  // Reset first, so a repeated call can also clear it. It is judged from the key values, not from
  // the computed frames; one key below 1 is enough.
  HasTrancparency = false;
  for (const KfFloatKeyFrame& k : TransKeys) {
    if (k.Value < 1.0f) {
      HasTrancparency = true;
      break;
    }
  }
}

// An unknown attribute is logged and counts as 0 keys.
int32_t KfPartRes::GetKeyNumOf(KfKeyAttr attr) const {
  int32_t n = 0;
  if (!VisitAttr(attr,
                 [&](const auto& keys, const auto&) { n = static_cast<int32_t>(keys.size()); }))
    LogUnknownAttr(attr);
  return n;
}

// Gives the track length CreateAttrValues would choose for this frameNum, without building
// anything: with 60 frames, 60 for differing keys and 1 for alike ones. No keys, a frameNum below
// 1 or an unknown attribute give 0, without a log line.
int32_t KfPartRes::ValueCountOf(KfKeyAttr attr, int32_t frameNum) const {
  int32_t n = 0;
  VisitAttr(attr, [&](const auto& keys, const auto&) {
    if (!keys.empty() && frameNum >= 1) n = TrackLength(attr, keys, frameNum);
  });
  return n;
}

// An index out of range gives nullptr silently; only an unknown attribute is logged. The pointer
// leads into the key vector, so adding a key to the same attribute can invalidate it.
const KfKeyFrameInterface* KfPartRes::GetKey(KfKeyAttr attr, int32_t index) const {
  const KfKeyFrameInterface* key = nullptr;
  const bool known = VisitAttr(attr, [&](const auto& keys, const auto&) {
    if (index >= 0 && static_cast<size_t>(index) < keys.size())
      key = &keys[static_cast<size_t>(index)];
  });
  if (!known) LogUnknownAttr(attr);
  return key;
}

KfKeyFrameInterface* KfPartRes::GetKey(KfKeyAttr attr, int32_t index) {
  // Casting const away is allowed because this overload runs on a non-const part. Values already
  // computed into the tracks do not follow edits made through the pointer.
  return const_cast<KfKeyFrameInterface*>(std::as_const(*this).GetKey(attr, index));
}

KfAttrValueArray KfPartRes::GetAttrValues(KfKeyAttr attr) const {
  KfAttrValueArray out;
  if (!VisitAttr(attr, [&](const auto&, const auto& values) { out = KfAttrValueArray(values); }))
    LogUnknownAttr(attr);
  return out;
}

// Corners run top left, top right, bottom right, bottom left, relative to the origin and with y
// up. Size 100 by 50 with origin (20, 10) spans x from -20 to 80 and y from 10 down to -40, before
// scaling.
std::array<engine::Vector3, 4> KfPartRes::GetVertices(engine::Vector2 size) const {
  const float ox = static_cast<float>(OriginX);
  const float oy = static_cast<float>(OriginY);
  const float w = size.x;
  const float h = size.y;
  // The part does not keep its animation alive; the lock holds it while the scale is read, and an
  // expired link means scale 1.
  const std::shared_ptr<const KfAnimation> anime = AnimeRes.lock();
  const float scale = anime ? anime->ScaleFactor : 1.0f;
  return {
      engine::Vector3(-ox, oy, 0) * scale,
      engine::Vector3(w - ox, oy, 0) * scale,
      engine::Vector3(w - ox, -(h - oy), 0) * scale,
      engine::Vector3(-ox, -(h - oy), 0) * scale,
  };
}

std::array<engine::Vector2, 4> KfPartRes::UVsAt(int32_t ofsX, int32_t ofsY, int32_t ofsW,
                                                int32_t ofsH) const {
  // A part without an image uses the shared placeholder's dimensions, so the divisions below have
  // an image to read from.
  const KfImageFile& image = imageFile ? *imageFile : *KfImageFile::invalidInstance();
  const float W = static_cast<float>(image.width);
  const float H = static_cast<float>(image.height);
  // The X and Y offsets move the area while W and H stretch only its right and bottom edges: left
  // 10 and right 30 with ofsX 5 and ofsW 10 become 15 and 45.
  const float left = static_cast<float>(PicArea.Left + ofsX);
  const float top = static_cast<float>(PicArea.Top + ofsY);
  const float right = static_cast<float>(PicArea.Right + ofsX + ofsW);
  const float bottom = static_cast<float>(PicArea.Bottom + ofsY + ofsH);
  // Pixel rows count downward but v counts upward, hence the 1 - y / H: row 0 maps to v = 1. The
  // corner order matches GetVertices.
  return {engine::Vector2(left / W, 1.0f - top / H), engine::Vector2(right / W, 1.0f - top / H),
          engine::Vector2(right / W, 1.0f - bottom / H),
          engine::Vector2(left / W, 1.0f - bottom / H)};
}

const std::vector<engine::Vector2>& KfPartRes::CalcUVs(int32_t ofsX, int32_t ofsY, int32_t ofsW,
                                                       int32_t ofsH) {
  // The result overwrites the UVs member and is returned by reference, so a later call changes
  // what an earlier caller sees; UVsAt computes the same values without touching the part.
  const std::array<engine::Vector2, 4> uvs = UVsAt(ofsX, ofsY, ofsW, ofsH);
  UVs.assign(uvs.begin(), uvs.end());
  return UVs;
}

std::string KfPartRes::ToString() const {
  return "\nName:\t\t" + Name + "\nType:\t\t" + KfEnumText(Type) + "\nPicArea:\t" +
         PicArea.ToString() + "\nOriginX:\t" + std::to_string(OriginX) + "\nOriginY:\t" +
         std::to_string(OriginY) + "\nMyID:\t\t" + std::to_string(MyId) + "\nParentID:\t" +
         std::to_string(ParentId) + "\nChildNum:\t" + std::to_string(ChildNum) + "\nSrcObjId:\t" +
         std::to_string(SrcObjId) + "\nSrcObjType:\t" + KfEnumText(SrcObjType) + "\nBlendType:\t" +
         KfEnumText(AlphaBlendType) + "\n" + "InheritState:\n" + InheritState.ToString() + "\n";
}
