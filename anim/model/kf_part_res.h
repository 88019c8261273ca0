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
#include "anim/model/kf_attr_value.h"
#include "anim/model/kf_enums.h"
#include "anim/model/kf_image_file.h"
#include "anim/model/kf_inheritance.h"
#include "anim/model/kf_key_frame.h"
#include "anim/model/kf_key_values.h"
#include "anim/model/kf_value_records.h"
#include "engine/math/vector.h"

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

  // Key lists in KfKeyAttr order, each ascending in Time, at most one key per frame.
  std::vector<KfIntKeyFrame> PosXKeys;
  std::vector<KfIntKeyFrame> PosYKeys;
  std::vector<KfFloatKeyFrame> AngleKeys;
  std::vector<KfFloatKeyFrame> ScaleXKeys;
  std::vector<KfFloatKeyFrame> ScaleYKeys;
  std::vector<KfFloatKeyFrame> TransKeys;
  std::vector<KfIntKeyFrame> PrioKeys;
  std::vector<KfBoolKeyFrame> FlipHKeys;
  std::vector<KfBoolKeyFrame> FlipVKeys;
  std::vector<KfBoolKeyFrame> HideKeys;
  std::vector<KfColorBlendKeyFrame> PartsColKeys;
  std::vector<KfPaletteKeyFrame> PartsPalKeys;
  std::vector<KfVertexKeyFrame> VertexKeys;
  std::vector<KfUserDataKeyFrame> UserKeys;
  std::vector<KfSoundKeyFrame> SoundKeys;
  std::vector<KfIntKeyFrame> ImageOffsetXKeys;
  std::vector<KfIntKeyFrame> ImageOffsetYKeys;
  std::vector<KfIntKeyFrame> ImageOffsetWKeys;
  std::vector<KfIntKeyFrame> ImageOffsetHKeys;
  std::vector<KfIntKeyFrame> OriginOffsetXKeys;
  std::vector<KfIntKeyFrame> OriginOffsetYKeys;

  // Value arrays: one entry per frame, or one entry for a constant attribute; empty when the
  // attribute has no keys.
  std::vector<KfIntAttrValue> PosXValues;
  std::vector<KfIntAttrValue> PosYValues;
  std::vector<KfFloatAttrValue> AngleValues;
  std::vector<KfFloatAttrValue> ScaleXValues;
  std::vector<KfFloatAttrValue> ScaleYValues;
  std::vector<KfFloatAttrValue> TransValues;
  std::vector<KfIntAttrValue> PrioValues;
  std::vector<KfBoolAttrValue> FlipHValues;
  std::vector<KfBoolAttrValue> FlipVValues;
  std::vector<KfBoolAttrValue> HideValues;
  std::vector<KfColorBlendAttrValue> PartsColValues;
  std::vector<KfPaletteAttrValue> PartsPalValues;
  std::vector<KfVertexAttrValue> VertexValues;
  std::vector<KfUserDataAttrValue> UserValues;
  std::vector<KfSoundAttrValue> SoundValues;
  std::vector<KfIntAttrValue> ImageOffsetXValues;
  std::vector<KfIntAttrValue> ImageOffsetYValues;
  std::vector<KfIntAttrValue> ImageOffsetWValues;
  std::vector<KfIntAttrValue> ImageOffsetHValues;
  std::vector<KfIntAttrValue> OriginOffsetXValues;
  std::vector<KfIntAttrValue> OriginOffsetYValues;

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

  int32_t PosX(int32_t frame) const {
    return Num(KfKeyAttrFlags::PosX, PosXValues, PosXKeys, frame, 0);
  }
  int32_t PosY(int32_t frame) const {
    return Num(KfKeyAttrFlags::PosY, PosYValues, PosYKeys, frame, 0);
  }
  // Degrees.
  float Angle(int32_t frame) const {
    return Num(KfKeyAttrFlags::Angle, AngleValues, AngleKeys, frame, 0.0f);
  }
  float ScaleX(int32_t frame) const {
    return Num(KfKeyAttrFlags::ScaleX, ScaleXValues, ScaleXKeys, frame, 1.0f);
  }
  float ScaleY(int32_t frame) const {
    return Num(KfKeyAttrFlags::ScaleY, ScaleYValues, ScaleYKeys, frame, 1.0f);
  }
  // Opacity, 1 = opaque.
  float Trans(int32_t frame) const {
    return Num(KfKeyAttrFlags::Trans, TransValues, TransKeys, frame, 1.0f);
  }
  // The stored integer, widened.
  float Prio(int32_t frame) const {
    return static_cast<float>(Num(KfKeyAttrFlags::Prio, PrioValues, PrioKeys, frame, 0));
  }
  bool FlipH(int32_t frame) const {
    return Num(KfKeyAttrFlags::FlipH, FlipHValues, FlipHKeys, frame, false);
  }
  bool FlipV(int32_t frame) const {
    return Num(KfKeyAttrFlags::FlipV, FlipVValues, FlipVKeys, frame, false);
  }
  // True when Hide has no keys or frame is before the first Hide key.
  bool IsBeforeFirstKey(int32_t frame) const {
    return HideKeys.empty() || frame < HideKeys.front()._Time;
  }
  // Hidden before the first Hide key (always, without Hide keys); else the Hide value.
  bool Hide(int32_t frame) const {
    return IsBeforeFirstKey(frame) || Num(KfKeyAttrFlags::Hide, HideValues, HideKeys, frame, true);
  }
  // nullptr without keys and before the first PartsCol key.
  const KfColorBlendKeyValue* PartsCol(int32_t frame) const {
    if (PartsColKeys.empty() || frame < PartsColKeys.front()._Time) return nullptr;
    return Obj(KfKeyAttrFlags::PartsCol, PartsColValues, PartsColKeys, frame);
  }
  // The structured accessors below give the first key's value before the first key and
  // nullptr without keys. The objects are the asset's: callers do not change them.
  const KfPaletteKeyValue* PartsPal(int32_t frame) const {
    return Obj(KfKeyAttrFlags::PartsPal, PartsPalValues, PartsPalKeys, frame);
  }
  const KfVertexKeyValue* Vertex(int32_t frame) const {
    return Obj(KfKeyAttrFlags::Vertex, VertexValues, VertexKeys, frame);
  }
  const KfUserDataKeyValue* User(int32_t frame) const {
    return Obj(KfKeyAttrFlags::User, UserValues, UserKeys, frame);
  }
  const KfSoundKeyValue* Sound(int32_t frame) const {
    return Obj(KfKeyAttrFlags::Sound, SoundValues, SoundKeys, frame);
  }
  int32_t ImageOffsetX(int32_t frame) const {
    return Num(KfKeyAttrFlags::ImageOffsetX, ImageOffsetXValues, ImageOffsetXKeys, frame, 0);
  }
  int32_t ImageOffsetY(int32_t frame) const {
    return Num(KfKeyAttrFlags::ImageOffsetY, ImageOffsetYValues, ImageOffsetYKeys, frame, 0);
  }
  int32_t ImageOffsetW(int32_t frame) const {
    return Num(KfKeyAttrFlags::ImageOffsetW, ImageOffsetWValues, ImageOffsetWKeys, frame, 0);
  }
  int32_t ImageOffsetH(int32_t frame) const {
    return Num(KfKeyAttrFlags::ImageOffsetH, ImageOffsetHValues, ImageOffsetHKeys, frame, 0);
  }
  int32_t OriginOffsetX(int32_t frame) const {
    return Num(KfKeyAttrFlags::OriginOffsetX, OriginOffsetXValues, OriginOffsetXKeys, frame, 0);
  }
  int32_t OriginOffsetY(int32_t frame) const {
    return Num(KfKeyAttrFlags::OriginOffsetY, OriginOffsetYValues, OriginOffsetYKeys, frame, 0);
  }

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
  template <class Slot, class Key, class R>
  R Num(KfKeyAttrFlags flag, const std::vector<Slot>& values, const std::vector<Key>& keys,
        int32_t frame, R absent) const {
    if (!HasAttrFlags(flag)) return absent;
    const auto* v = AttrValue(values, keys, frame);
    return v ? *v : absent;
  }
  template <class Slot, class Key>
  const typename Slot::ValueKind* Obj(KfKeyAttrFlags flag, const std::vector<Slot>& values,
                                      const std::vector<Key>& keys, int32_t frame) const {
    if (!HasAttrFlags(flag)) return nullptr;
    const auto* v = AttrValue(values, keys, frame);
    return v ? v->get() : nullptr;
  }
  template <class Self, class F>
  static bool Visit(Self& self, KfKeyAttr attr, F&& f);
};

template <class Self, class F>
bool KfPartRes::Visit(Self& self, KfKeyAttr attr, F&& f) {
  // clang-format off
  switch (attr) {
    case KfKeyAttr::PosX: f(self.PosXKeys, self.PosXValues); return true;
    case KfKeyAttr::PosY: f(self.PosYKeys, self.PosYValues); return true;
    case KfKeyAttr::Angle: f(self.AngleKeys, self.AngleValues); return true;
    case KfKeyAttr::ScaleX: f(self.ScaleXKeys, self.ScaleXValues); return true;
    case KfKeyAttr::ScaleY: f(self.ScaleYKeys, self.ScaleYValues); return true;
    case KfKeyAttr::Trans: f(self.TransKeys, self.TransValues); return true;
    case KfKeyAttr::Prio: f(self.PrioKeys, self.PrioValues); return true;
    case KfKeyAttr::FlipH: f(self.FlipHKeys, self.FlipHValues); return true;
    case KfKeyAttr::FlipV: f(self.FlipVKeys, self.FlipVValues); return true;
    case KfKeyAttr::Hide: f(self.HideKeys, self.HideValues); return true;
    case KfKeyAttr::PartsCol: f(self.PartsColKeys, self.PartsColValues); return true;
    case KfKeyAttr::PartsPal: f(self.PartsPalKeys, self.PartsPalValues); return true;
    case KfKeyAttr::Vertex: f(self.VertexKeys, self.VertexValues); return true;
    case KfKeyAttr::User: f(self.UserKeys, self.UserValues); return true;
    case KfKeyAttr::Sound: f(self.SoundKeys, self.SoundValues); return true;
    case KfKeyAttr::ImageOffsetX: f(self.ImageOffsetXKeys, self.ImageOffsetXValues); return true;
    case KfKeyAttr::ImageOffsetY: f(self.ImageOffsetYKeys, self.ImageOffsetYValues); return true;
    case KfKeyAttr::ImageOffsetW: f(self.ImageOffsetWKeys, self.ImageOffsetWValues); return true;
    case KfKeyAttr::ImageOffsetH: f(self.ImageOffsetHKeys, self.ImageOffsetHValues); return true;
    case KfKeyAttr::OriginOffsetX: f(self.OriginOffsetXKeys, self.OriginOffsetXValues); return true;
    case KfKeyAttr::OriginOffsetY: f(self.OriginOffsetYKeys, self.OriginOffsetYValues); return true;
    default: return false;
  }
  // clang-format on
}

template <class F>
bool KfPartRes::VisitAttr(KfKeyAttr attr, F&& f) {
  return Visit(*this, attr, std::forward<F>(f));
}
template <class F>
bool KfPartRes::VisitAttr(KfKeyAttr attr, F&& f) const {
  return Visit(*this, attr, std::forward<F>(f));
}
