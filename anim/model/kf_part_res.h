// The stored description of one part of an animation: its place in the part tree, picture
// rectangle and origin, inheritance settings, and for each of the 21 attributes its key list
// and its precomputed per-frame values. Read-only during playback and shared by every sprite
// that plays the animation.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "anim/model/kf_animation.h"
#include "anim/model/kf_attr_table.h"
#include "anim/model/kf_attr_value.h"
#include "anim/model/kf_enums.h"
#include "anim/model/kf_image_file.h"
#include "anim/model/kf_inheritance.h"
#include "anim/model/kf_key_frame.h"
#include "anim/model/kf_key_values.h"
#include "anim/model/kf_value_records.h"
#include "engine/math/vector.h"

// A part resource's members made from the rows of the attribute table (kf_attr_table.h).
#define KF_ATTR_KEYS(Name, Tag, Value, Cast, ...) \
  std::vector<KfKeyFrameBase<KF_ATTR_KIND(Value, Cast)>> Name##Keys;
#define KF_ATTR_VALUES(Name, Tag, Value, Cast, ...) \
  std::vector<KfAttrValueOf<KF_ATTR_KIND(Value, Cast)>> Name##Values;
#define KF_ATTR_ACCESSOR(Name, Tag, Value, Cast, Answer, Absent, Before, ...) \
  KF_ATTR_ANSWER(Answer, Value, Cast) Name(int32_t frame) const {             \
    return Read<KfAttrBefore::Before, KF_ATTR_ANSWER(Answer, Value, Cast)>(   \
        KfKeyAttrFlags::Name, Name##Values, Name##Keys, frame, Absent);       \
  }

class KfPartRes {
 public:
  // The animation this part belongs to (not owned); its ScaleFactor scales the corners.
  std::weak_ptr<const KfAnimation> AnimeRes;
  std::string Name;
  KfPartType Type = KfPartType::Normal;
  // Picture rectangle in the image, pixels, y down.
  KfRect PicArea;
  // Origin (pivot) in pixels from the picture's left and top edges.
  int32_t OriginX = 0;
  int32_t OriginY = 0;
  // Index in the animation's part list; 0 is the root.
  int32_t MyId = 0;
  // Index of the parent part; negative when none.
  int32_t ParentId = 0;
  int32_t ChildNum = 0;
  // Index of the part's image in the animation's ImageList.
  int32_t SrcObjId = 0;
  KfSourceObjectType SrcObjType = KfSourceObjectType::Anim;
  KfAlphaBlendOperation AlphaBlendType = KfAlphaBlendOperation::Non;
  KfInheritanceState InheritState;

  // Key lists in KfKeyAttr order (PosXKeys to OriginOffsetYKeys), each ascending in Time, at
  // most one key per frame.
  KF_ATTRIBUTES(KF_ATTR_KEYS)  // 21 lists

  // Value arrays (PosXValues to OriginOffsetYValues): one entry per frame, or one entry for a
  // constant attribute; empty when the attribute has no keys.
  KF_ATTRIBUTES(KF_ATTR_VALUES)  // 21 arrays

  // Bit 1 << attr for each attribute that has at least one key.
  KfKeyAttrFlags _hasAttrFlags = KfKeyAttrFlags::None;
  // The part has Trans keys and one of them is below 1.
  bool HasTrancparency = false;
  // Frames the value arrays were built for.
  int32_t FrameNum = 0;
  // The part's image; may be absent for parts without a quad.
  std::shared_ptr<const KfImageFile> imageFile;
  // Texture coordinates of the corners (0 top-left, 1 top-right, 2 bottom-right, 3
  // bottom-left), as CalcUVs stored them when the asset was built. Empty when absent.
  std::vector<engine::Vector2> UVs;
  // Corners in part space with zero image offsets, same order. Empty when absent.
  std::vector<engine::Vector3> OrgVertices;

  KfPartRes() = default;

  // --- Building (asset import only) ---

  // Appends a copy of key to the attribute's list. The key must be of the attribute's
  // key-frame class (KfTypeError otherwise). An unknown attribute logs
  // "Unknown attribute: <name or number>" and adds nothing.
  void AddKeyFrame(KfKeyAttr attr, const KfKeyFrameInterface& key);
  // Builds the 21 value arrays, _hasAttrFlags, FrameNum and HasTrancparency from the key
  // lists. frameNum < 1 logs the warning "No keys to precalculate." and changes nothing.
  void CreateAttrValues(int32_t frameNum);

  // --- Key lists (an unknown attribute logs "Unknown attribute: ..." and answers empty) ---

  int32_t GetKeyNumOf(KfKeyAttr attr) const;
  // The entries CreateAttrValues(frameNum) gives attr's value array from the keys as they
  // stand: 0 without keys, 1 for a constant attribute, else frameNum.
  int32_t ValueCountOf(KfKeyAttr attr, int32_t frameNum) const;
  // nullptr for an unknown attribute or an index outside the list.
  const KfKeyFrameInterface* GetKey(KfKeyAttr attr, int32_t index) const;
  KfKeyFrameInterface* GetKey(KfKeyAttr attr, int32_t index);
  KfAttrValueArray GetAttrValues(KfKeyAttr attr) const;

  // Calls f(keys, values) with the attribute's typed key list and value array; false (and f
  // not called) for a number outside 0..20. Does not log.
  template <class F>
  bool VisitAttr(KfKeyAttr attr, F&& f);
  template <class F>
  bool VisitAttr(KfKeyAttr attr, F&& f) const;

  // --- Flags and inheritance ---

  // True when any bit of masks is set in _hasAttrFlags.
  bool HasAttrFlags(KfKeyAttrFlags masks) const { return KfAny(_hasAttrFlags & masks); }
  bool HasColorBlendKey() const { return HasAttrFlags(KfKeyAttrFlags::PartsCol); }
  bool IsRoot() const { return MyId == 0; }
  bool HasParent() const { return ParentId >= 0; }
  const KfInheritanceParam* InheritParam(KfKeyAttr attr) const {
    return InheritState.InheritParam(attr);
  }
  bool Inherits(KfKeyAttr attr) const { return InheritState.Inherits(attr); }
  float InheritRate(KfKeyAttr attr) const { return InheritState.InheritRate(attr); }

  // --- Geometry ---

  // The quad's four corners for a picture of size (width, height) pixels, y up, origin at
  // (0, 0), times the animation's ScaleFactor (1 when the part has no animation).
  std::array<engine::Vector3, 4> GetVertices(engine::Vector2 size) const;
  // Texture coordinates of the picture rectangle moved by (ofsX, ofsY) and grown by (ofsW,
  // ofsH), in the corner order of UVs. A part without an image uses the 8 x 8 placeholder's
  // size. Playing reads these: the asset itself never changes while it plays.
  std::array<engine::Vector2, 4> UVsAt(int32_t ofsX, int32_t ofsY, int32_t ofsW,
                                       int32_t ofsH) const;
  // UVsAt stored into UVs (building the asset only).
  const std::vector<engine::Vector2>& CalcUVs(int32_t ofsX, int32_t ofsY, int32_t ofsW,
                                              int32_t ofsH);

  // --- Attribute accessors: plain array lookups; frame is 0 or more, a frame past the
  // table's end reads the last entry ---

  // True when Hide has no keys or frame is before the first Hide key.
  bool IsBeforeFirstKey(int32_t frame) const {
    return HideKeys.empty() || frame < HideKeys.front()._Time;
  }

  // PosX(frame) to OriginOffsetY(frame), each answering as its row of the attribute table
  // says: without keys the Absent column; before the first key the first key's value, or for
  // Hide (hidden) and PartsCol (nullptr) the Absent column. Angle is in degrees, Trans is the
  // opacity (1 opaque) and Prio the stored integer widened. The structured answers are the
  // asset's objects: callers do not change them.
  KF_ATTRIBUTES(KF_ATTR_ACCESSOR)  // 21 accessors

  // The entry standing for frame: its own value or its key's; nullptr when the array is empty
  // or names a key that does not exist.
  template <class Slot, class Key>
  static const typename Slot::StoredValue* AttrValue(const std::vector<Slot>& values,
                                                     const std::vector<Key>& keyList,
                                                     int32_t frame) {
    const size_t n = values.size();
    if (n == 0) return nullptr;
    size_t i = 0;
    if (n > 1 && frame > 0) i = std::min(static_cast<size_t>(frame), n - 1);
    const Slot& s = values[i];
    if (s._RefKeyIndex == -1) return &s._Value;
    if (s._RefKeyIndex < 0 || static_cast<size_t>(s._RefKeyIndex) >= keyList.size()) return nullptr;
    return &keyList[static_cast<size_t>(s._RefKeyIndex)].Value;
  }

  std::string ToString() const;

 private:
  // An accessor's answer: absent without keys (and before the first key when Before says
  // so), else the entry standing for frame.
  template <KfAttrBefore Before, class R, class Slot, class Key>
  R Read(KfKeyAttrFlags flag, const std::vector<Slot>& values, const std::vector<Key>& keys,
         int32_t frame, R absent) const {
    if constexpr (Before == KfAttrBefore::Absent) {
      if (keys.empty() || frame < keys.front()._Time) return absent;
    }
    if (!HasAttrFlags(flag)) return absent;
    const auto* v = AttrValue(values, keys, frame);
    if constexpr (Slot::kIsPlain) {
      return v ? static_cast<R>(*v) : absent;
    } else {
      return v ? v->get() : absent;
    }
  }
  template <class Self, class F>
  static bool Visit(Self& self, KfKeyAttr attr, F&& f);
};

#undef KF_ATTR_KEYS
#undef KF_ATTR_VALUES
#undef KF_ATTR_ACCESSOR

template <class Self, class F>
bool KfPartRes::Visit(Self& self, KfKeyAttr attr, F&& f) {
  switch (attr) {
#define KF_ATTR_VISIT(Name, ...)           \
  case KfKeyAttr::Name:                    \
    f(self.Name##Keys, self.Name##Values); \
    return true;
    KF_ATTRIBUTES(KF_ATTR_VISIT)  // 0 to 20
#undef KF_ATTR_VISIT
    default:
      return false;
  }
}

template <class F>
bool KfPartRes::VisitAttr(KfKeyAttr attr, F&& f) {
  return Visit(*this, attr, std::forward<F>(f));
}
template <class F>
bool KfPartRes::VisitAttr(KfKeyAttr attr, F&& f) const {
  return Visit(*this, attr, std::forward<F>(f));
}
