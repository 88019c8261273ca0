#include "anim/io/kfa_reader.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "anim/io/kfa_bytes.h"
#include "anim/io/kfa_format.h"
#include "anim/io/kfa_value_arena.h"
#include "anim/io/kfa_values.h"
#include "anim/model/kf_key_attr_desc.h"
#include "anim/model/kf_part_res.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"

namespace {

// Smallest encodings, used to bound counts by the bytes that are left.
constexpr size_t kMinKeyBytes = 4;  // frame step, value type, curve byte, one value byte
constexpr size_t kMinImageBytes = 16;
// Name, 14 numbers, an inheritance param per attribute, flags, transparency, frame count, two
// geometry flags and the track mask.
constexpr size_t kMinPartBytes = 4 + 14 + kKfKeyAttrNum + 1 + 1 + 1 + 2 + 1;

template <class E>
E ReadEnum(KfaByteReader& r, std::string_view what) {
  return static_cast<E>(r.SVarintIn(0, static_cast<int32_t>(E::Num) - 1, what));
}

// The offset is taken before the read, so a fault in the text is reported at its length field and
// not after its last byte.
std::string ReadText(KfaByteReader& r, std::string_view what) {
  size_t at = r.offset();
  std::string s = r.String(kKfaMaxStringBytes, what);
  if (r.ok() && !KfaIsUtf8(s)) r.FailAt(at, std::string(what) + " is not UTF-8");
  return s;
}

// The Range column of the attribute table: positions and priorities keep their integers within
// the importer's bound, coordinate offsets within the bound of picture rectangles and origins.
int32_t IntBoundOf(KfKeyAttr attr) {
  if (!KfIsValidAttr(attr)) return kKfaAnyInt;
  switch (kKfAttrInfo[KfIndex(attr)].Range) {
    case KfAttrRange::Plain:
      return kKfaMaxPlainInt;
    case KfAttrRange::Coord:
      return kKfaMaxCoord;
    default:
      return kKfaAnyInt;
  }
}

// The bits of a plain value and the check that they are one of its kind (integers within
// [lo, hi]); false when they are not.
inline bool PlainOf(uint32_t bits, int32_t, int32_t, bool& v) {
  v = bits == 1;
  return bits <= 1;
}
inline bool PlainOf(uint32_t bits, int32_t lo, int32_t hi, int32_t& v) {
  v = static_cast<int32_t>(bits);
  return v >= lo && v <= hi;
}
inline bool PlainOf(uint32_t bits, int32_t, int32_t, float& v) {
  std::memcpy(&v, &bits, sizeof v);
  return (bits & 0x7F800000u) != 0x7F800000u;
}

// Why PlainOf refused the bits.
std::string PlainFault(uint32_t bits, bool) {
  return "bad flag " + std::to_string(bits);
}
std::string PlainFault(uint32_t bits, int32_t) {
  return "value " + std::to_string(static_cast<int32_t>(bits)) + " out of range";
}
std::string PlainFault(uint32_t, float) {
  return "non-finite number";
}

// The bounds of an attribute's plain integers.
struct IntBounds {
  int32_t lo, hi;
  explicit IntBounds(KfKeyAttr attr) : hi(IntBoundOf(attr)) {
    lo = hi == kKfaAnyInt ? INT32_MIN : -hi;
  }
};

// A plain value written as an svarint change from prev; prev becomes its bits.
template <class T>
[[gnu::cold, gnu::noinline]] void FailPlain(KfaByteReader& r, size_t at, uint32_t bits) {
  r.FailAt(at, PlainFault(bits, T{}));
}

template <class T>
inline bool ReadPlainStep(KfaByteReader& r, const IntBounds& b, uint32_t& prev, T& v) {
  const size_t at = r.offset();
  const uint32_t bits = prev + static_cast<uint32_t>(r.SVarint());
  if (!r.ok()) return false;
  prev = bits;
  if (PlainOf(bits, b.lo, b.hi, v)) return true;
  FailPlain<T>(r, at, bits);
  return false;
}

// The arena of the animation being read, and the pointers that share its ownership. Neighbour
// frames take turns among a few owners of the arena, each holding it: the counts of one owner
// change one after another, so frames that all counted on one would wait on each other as
// they are made and freed.
class ValueStore {
 public:
  ValueStore() {
    for (auto& owner : owners_)
      owner = std::shared_ptr<void>(arena.get(), [keep = arena](void*) {});
  }
  // The i-th pointer of a run.
  template <class T>
  std::shared_ptr<T> Share(T* v, size_t i) const {
    return std::shared_ptr<T>(owners_[i % kOwners], v);
  }

  const std::shared_ptr<KfaValueArena> arena = std::make_shared<KfaValueArena>();

 private:
  static constexpr size_t kOwners = 4;
  std::array<std::shared_ptr<void>, kOwners> owners_;
};

template <class Key>
void ReadKeys(KfaByteReader& r, KfKeyAttr attr, const ValueStore& store, std::vector<Key>& keys) {
  using T = typename Key::ValueKind;
  const uint32_t n = r.VarCount(kMinKeyBytes, kKfaMaxKeyTime + 1u, "key");
  if (!r.ok()) return;
  keys.resize(n);
  // The value objects of structured keys lie side by side in the arena.
  T* block = nullptr;
  if constexpr (!Key::kIsPlain) {
    if (n > 0) block = store.arena->Make<T>(n);
  }
  const IntBounds bounds(attr);
  static const T kNone{};
  int64_t previous = -1;
  uint32_t prev_bits = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    Key& k = keys[i];
    const size_t at = r.offset();
    const int64_t time = previous + r.SVarint();
    const size_t type_at = r.offset();
    const uint32_t type = r.Varint();
    if (!r.ok()) return;
    if (time < 0 || time > kKfaMaxKeyTime) {
      r.FailAt(at, "key frame " + std::to_string(time) + " out of range");
      return;
    }
    if (time <= previous) {
      r.FailAt(at, "key frames out of order");
      return;
    }
    if (type >= static_cast<uint32_t>(KfKeyValueType::Num)) {
      r.FailAt(type_at, "key value type " + std::to_string(type) + " out of range");
      return;
    }
    k._Time = static_cast<int32_t>(time);
    previous = time;
    k._ValueType = static_cast<KfKeyValueType>(type);
    KfaReadCurve(r, k._Curve, i == 0 ? nullptr : &keys[i - 1]._Curve);
    if constexpr (Key::kIsPlain) {
      if (!ReadPlainStep(r, bounds, prev_bits, k.Value)) return;
    } else {
      KfaReadObject(r, i == 0 ? kNone : block[i - 1], block[i], bounds.hi);
      k.Value = store.Share(&block[i], i);
    }
    if (!r.ok()) return;
  }
}

// A run's head: its kind and length, which must lie within the frames left.
struct RunHead {
  KfaRun kind;
  size_t length;
};

// The faults of a run head and a key index, kept out of the way of the readers that meet none.
[[gnu::cold, gnu::noinline]] void FailRunHead(KfaByteReader& r, size_t at, size_t length) {
  r.FailAt(at, length == 0 ? std::string("empty run")
                           : "run of " + std::to_string(length) + " frames past the value array");
}
[[gnu::cold, gnu::noinline]] void FailKeyIndex(KfaByteReader& r, size_t at, uint32_t k) {
  r.FailAt(at, "key index " + std::to_string(k) + " out of range");
}

inline bool ReadRunHead(KfaByteReader& r, size_t left, RunHead& head) {
  const size_t at = r.offset();
  const uint32_t h = r.Varint();
  if (!r.ok()) return false;
  head.kind = static_cast<KfaRun>(h & 3);
  head.length = h >> 2;
  if (head.length == 0 || head.length > left) {
    FailRunHead(r, at, head.length);
    return false;
  }
  return true;
}

// A key index below key_count.
inline bool ReadKeyIndex(KfaByteReader& r, size_t key_count, uint32_t& k) {
  const size_t at = r.offset();
  k = r.Varint();
  if (!r.ok()) return false;
  if (k < key_count) return true;
  FailKeyIndex(r, at, k);
  return false;
}

// An Own run of plain values: width, then a change per frame in width bytes. The values are
// decoded and checked in one sweep, and only a run with a fault is gone over again to find
// the first one.
template <uint32_t W, class Slot>
bool DecodeOwn(const uint8_t* p, const IntBounds& b, uint32_t& prev, Slot* slots, size_t n) {
  bool valid = true;
  uint32_t bits = prev;
  for (size_t i = 0; i < n; ++i, p += W) {
    uint32_t u = p[0];
    if constexpr (W > 1) u |= uint32_t{p[1]} << 8;
    if constexpr (W > 2) u |= uint32_t{p[2]} << 16;
    if constexpr (W > 3) u |= uint32_t{p[3]} << 24;
    bits += static_cast<uint32_t>(KfaUnZigZag(u));
    slots[i]._RefKeyIndex = -1;
    valid &= PlainOf(bits, b.lo, b.hi, slots[i]._Value);
  }
  prev = bits;
  return valid;
}

template <class Slot>
bool ReadPlainOwn(KfaByteReader& r, const IntBounds& b, uint32_t& prev, Slot* slots, size_t n) {
  const size_t width_at = r.offset();
  const uint32_t width = r.U8();
  if (r.ok() && (width < 1 || width > 4)) {
    r.FailAt(width_at, "bad width " + std::to_string(width));
    return false;
  }
  const size_t values_at = r.offset();
  const uint8_t* p = r.Take(n * width);
  if (!p) return false;
  const uint32_t start = prev;
  bool valid = false;
  switch (width) {
    case 1:
      valid = DecodeOwn<1>(p, b, prev, slots, n);
      break;
    case 2:
      valid = DecodeOwn<2>(p, b, prev, slots, n);
      break;
    case 3:
      valid = DecodeOwn<3>(p, b, prev, slots, n);
      break;
    default:
      valid = DecodeOwn<4>(p, b, prev, slots, n);
      break;
  }
  if (valid) return true;
  uint32_t bits = start;
  for (size_t i = 0; i < n; ++i) {
    uint32_t u = 0;
    for (uint32_t k = 0; k < width; ++k) u |= uint32_t{p[i * width + k]} << (8 * k);
    bits += static_cast<uint32_t>(KfaUnZigZag(u));
    typename Slot::StoredValue v{};
    if (!PlainOf(bits, b.lo, b.hi, v)) {
      r.FailAt(values_at + i * width, PlainFault(bits, v));
      return false;
    }
  }
  return false;
}

// Plain frames: Key, Repeat and Own runs.
template <class Slot>
void ReadPlainSlots(KfaByteReader& r, KfKeyAttr attr, size_t key_count, std::vector<Slot>& slots) {
  const size_t n = slots.size();
  const IntBounds bounds(attr);
  uint32_t prev = 0;
  for (size_t i = 0; i < n;) {
    const size_t at = r.offset();
    RunHead head;
    if (!ReadRunHead(r, n - i, head)) return;
    Slot* run = slots.data() + i;
    switch (head.kind) {
      case KfaRun::Key: {
        uint32_t k;
        if (!ReadKeyIndex(r, key_count, k)) return;
        for (size_t j = 0; j < head.length; ++j) run[j]._RefKeyIndex = static_cast<int32_t>(k);
        break;
      }
      case KfaRun::Repeat: {
        typename Slot::StoredValue v{};
        if (!ReadPlainStep(r, bounds, prev, v)) return;
        for (size_t j = 0; j < head.length; ++j) {
          run[j]._RefKeyIndex = -1;
          run[j]._Value = v;
        }
        break;
      }
      case KfaRun::Own:
        if (!ReadPlainOwn(r, bounds, prev, run, head.length)) return;
        break;
      default:
        r.FailAt(at, "run of key objects in a plain track");
        return;
    }
    i += head.length;
  }
}

// Structured frames: the count of objects of their own, then Key, KeyObject, Repeat and Own
// runs. A frame that holds a value shows the object of the key its run names, or the next
// object of its own; these lie side by side in the arena.
template <class Key, class Slot>
void ReadObjectSlots(KfaByteReader& r, KfKeyAttr attr, const ValueStore& store,
                     const std::vector<Key>& keys, std::vector<Slot>& slots) {
  using T = typename Slot::ValueKind;
  const size_t n = slots.size();
  const size_t own_at = r.offset();
  const uint32_t own = r.Varint();
  if (!r.ok()) return;
  if (own > n) {
    r.FailAt(own_at, "count of " + std::to_string(own) + " values of their own for " +
                         std::to_string(n) + " frames");
    return;
  }
  T* block = own > 0 ? store.arena->Make<T>(own) : nullptr;
  const int32_t bound = IntBoundOf(attr);
  static const T kNone{};
  const T* prev = &kNone;
  size_t used = 0;
  for (size_t i = 0; i < n;) {
    const size_t at = r.offset();
    RunHead head;
    if (!ReadRunHead(r, n - i, head)) return;
    Slot* run = slots.data() + i;
    if (head.kind == KfaRun::Key || head.kind == KfaRun::KeyObject) {
      uint32_t k;
      if (!ReadKeyIndex(r, keys.size(), k)) return;
      for (size_t j = 0; j < head.length; ++j) {
        if (head.kind == KfaRun::Key) {
          run[j]._RefKeyIndex = static_cast<int32_t>(k);
        } else {
          run[j]._RefKeyIndex = -1;
          run[j]._Value = store.Share(keys[k].Value.get(), i + j);
        }
      }
    } else {
      if (head.length > own - used) {
        r.FailAt(at, "more values of their own than the " + std::to_string(own) + " counted");
        return;
      }
      for (size_t j = 0; j < head.length; ++j) {
        T& v = block[used + j];
        if (head.kind == KfaRun::Own || j == 0) {
          KfaReadObject(r, *prev, v, bound);
          if (!r.ok()) return;
          prev = &v;
        } else {
          v = block[used];
        }
        run[j]._RefKeyIndex = -1;
        run[j]._Value = store.Share(&v, i + j);
      }
      used += head.length;
    }
    i += head.length;
  }
  if (used != own)
    r.FailAt(own_at, "count of " + std::to_string(own) + " values of their own for " +
                         std::to_string(used));
}

template <class Key, class Slot>
void ReadTrack(KfaByteReader& r, KfKeyAttr attr, bool flagged, int32_t frame_num,
               const ValueStore& store, uint64_t& frame_values, std::vector<Key>& keys,
               std::vector<Slot>& slots) {
  size_t at = r.offset();
  ReadKeys(r, attr, store, keys);
  if (r.ok() && flagged != !keys.empty()) r.FailAt(at, "attribute flag does not match its keys");
  at = r.offset();
  const uint32_t n = r.Varint();
  if (!r.ok()) return;
  bool length_ok = flagged ? (n == 1 || n == static_cast<uint32_t>(frame_num)) : n == 0;
  if (!length_ok) {
    r.FailAt(at, "value array of length " + std::to_string(n));
    return;
  }
  frame_values += n;
  if (frame_values > kKfaMaxFrameValues) {
    r.FailAt(at, "frame values of the asset count " + std::to_string(frame_values) +
                     ", more than " + std::to_string(kKfaMaxFrameValues));
    return;
  }
  // An attribute without keys has no array, and so no runs.
  if (n == 0) return;
  slots.resize(n);
  if constexpr (Slot::kIsPlain) {
    ReadPlainSlots(r, attr, keys.size(), slots);
  } else {
    ReadObjectSlots(r, attr, store, keys, slots);
  }
}

void ReadInheritance(KfaByteReader& r, KfInheritanceState& state) {
  state.Type = static_cast<KfInheritanceType>(
      r.SVarintIn(0, static_cast<int32_t>(KfInheritanceType::Num) - 1, "inheritance type"));
  for (auto& slot : state.Values) {
    const size_t at = r.offset();
    const uint8_t b = r.U8();
    if (r.ok() && (b & ~(kKfaInheritUse | kKfaInheritWholeRate)) != 0) {
      r.FailAt(at, "bad flag " + std::to_string(b));
      return;
    }
    KfInheritanceParam p;
    p.Use = (b & kKfaInheritUse) != 0;
    p.Rate = (b & kKfaInheritWholeRate) ? 1.0f : r.FiniteF32();
    slot = p;
  }
}

// Each array is all or nothing, four corners or empty. ReadPartHead relies on empty meaning
// absent. A failed flag read returns false, so nothing is resized after a fault.
void ReadGeometry(KfaByteReader& r, KfPartRes& part) {
  if (r.Bool()) {
    part.UVs.resize(4);
    for (engine::Vector2& uv : part.UVs) {
      uv.x = r.FiniteF32();
      uv.y = r.FiniteF32();
    }
  }
  if (r.Bool()) {
    part.OrgVertices.resize(4);
    for (engine::Vector3& v : part.OrgVertices) {
      v.x = r.FiniteF32();
      v.y = r.FiniteF32();
      v.z = r.FiniteF32();
    }
  }
}

// What a part is checked against. Only index changes from part to part; frame_num is the end frame
// plus one.
struct PartContext {
  int32_t index;
  int32_t part_count;
  int32_t image_count;
  int32_t frame_num;
};

void ReadPartHead(KfaByteReader& r, KfPartRes& part, const PartContext& c) {
  part.Name = ReadText(r, "part name");
  size_t type_at = r.offset();
  part.Type = ReadEnum<KfPartType>(r, "part type");
  // Sprites take part 0 as the root of the tree and give it no image.
  if (r.ok() && c.index == 0 && part.Type != KfPartType::Root)
    r.FailAt(type_at, "part 0 is not the root");
  part.PicArea.Left = r.SVarintIn(-kKfaMaxCoord, kKfaMaxCoord, "picture area");
  part.PicArea.Top = r.SVarintIn(-kKfaMaxCoord, kKfaMaxCoord, "picture area");
  part.PicArea.Right = r.SVarintIn(-kKfaMaxCoord, kKfaMaxCoord, "picture area");
  part.PicArea.Bottom = r.SVarintIn(-kKfaMaxCoord, kKfaMaxCoord, "picture area");
  part.OriginX = r.SVarintIn(-kKfaMaxCoord, kKfaMaxCoord, "origin");
  part.OriginY = r.SVarintIn(-kKfaMaxCoord, kKfaMaxCoord, "origin");
  part.MyId = r.SVarintIn(c.index, c.index, "part id");
  // Parents come before their children; -1 is no parent.
  part.ParentId = r.SVarintIn(-1, c.index - 1, "parent");
  part.ChildNum = r.SVarintIn(0, c.part_count - 1, "child count");
  size_t image_at = r.offset();
  part.SrcObjId = r.SVarintIn(0, INT32_MAX, "image index");
  // Every part but the root draws its image, so it must exist.
  if (r.ok() && c.index != 0 && part.SrcObjId >= c.image_count)
    r.FailAt(image_at, "image index " + std::to_string(part.SrcObjId) + " out of range");
  part.SrcObjType = ReadEnum<KfSourceObjectType>(r, "source object type");
  part.AlphaBlendType = ReadEnum<KfAlphaBlendOperation>(r, "alpha blend");
  ReadInheritance(r, part.InheritState);
  const size_t flags_at = r.offset();
  const uint32_t flags = r.Varint();
  if (r.ok() && flags > static_cast<uint32_t>(KfKeyAttrFlags::AllMask))
    r.FailAt(flags_at, "attribute flags " + std::to_string(flags) + " out of range");
  part._hasAttrFlags = static_cast<KfKeyAttrFlags>(flags);
  part.HasTrancparency = r.Bool();
  part.FrameNum = r.SVarintIn(c.frame_num, c.frame_num, "frame count");
  size_t geometry_at = r.offset();
  ReadGeometry(r, part);
  bool quad = part.Type == KfPartType::Normal || part.Type == KfPartType::Bound;
  if (r.ok() && quad && part.OrgVertices.empty())
    r.FailAt(geometry_at, "quad part without corners");
  if (r.ok() && part.Type == KfPartType::Normal && part.UVs.empty())
    r.FailAt(geometry_at, "drawn part without texture coordinates");
}

void ReadPart(KfaByteReader& r, KfPartRes& part, const PartContext& c, const ValueStore& store,
              uint64_t& frame_values) {
  ReadPartHead(r, part, c);
  const size_t mask_at = r.offset();
  const uint32_t present = r.Varint();
  if (r.ok() && present >= (1u << kKfKeyAttrNum)) {
    r.FailAt(mask_at, "track mask " + std::to_string(present) + " out of range");
    return;
  }
  // Every flagged attribute has a track.
  const auto flags = static_cast<uint32_t>(part._hasAttrFlags);
  if (r.ok() && (flags & ~present) != 0) {
    r.FailAt(mask_at, "attribute flag does not match its keys");
    return;
  }
  for (int32_t a = 0; a < kKfKeyAttrNum && r.ok(); ++a) {
    if (!(present & (1u << a))) continue;
    const auto attr = static_cast<KfKeyAttr>(a);
    const bool flagged = part.HasAttrFlags(KfFlagOf(attr));
    part.VisitAttr(attr, [&](auto& keys, auto& slots) {
      ReadTrack(r, attr, flagged, c.frame_num, store, frame_values, keys, slots);
    });
  }
}

// The images go into the asset read-only and into images for binding them once all is read.
void ReadImages(KfaByteReader& r, KfAnimation& anim,
                std::vector<std::shared_ptr<KfImageFile>>& images) {
  uint32_t n = r.Count(kMinImageBytes, kKfaMaxImages, "image");
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    auto image = std::make_shared<KfImageFile>();
    size_t at = r.offset();
    image->path = ReadText(r, "image path");
    if (r.ok() && !KfaIsSafeImagePath(image->path))
      r.FailAt(at, "image path " + engine::QuotePath(image->path) + " leaves the asset folder");
    image->width = r.I32In(1, kKfaMaxImageSide, "image width");
    image->height = r.I32In(1, kKfaMaxImageSide, "image height");
    image->bpp = r.I32In(1, 64, "bits per pixel");
    images.push_back(image);
    anim.ImageList.push_back(std::move(image));
  }
}

void ReadAnimation(KfaByteReader& r, const std::shared_ptr<KfAnimation>& anim,
                   std::vector<std::shared_ptr<KfImageFile>>& images) {
  anim->name = ReadText(r, "name");
  anim->OriginalPath = ReadText(r, "original path");
  anim->UseScaleFactor = r.Bool();
  anim->ScaleFactor = r.FiniteF32();
  anim->FPS = r.I32In(1, 1000, "frame rate");
  anim->EndFrame = r.I32In(0, kKfaMaxFrames - 1, "end frame");
  anim->hvFlipForImageOnly = r.Bool();
  anim->ImportedTime = r.I32();
  anim->ImportedTimeHigh = r.I32();
  ReadImages(r, *anim, images);
  uint32_t n = r.Count(kMinPartBytes, kKfaMaxParts, "part");
  PartContext c{0, static_cast<int32_t>(n), static_cast<int32_t>(anim->ImageList.size()),
                anim->EndFrame + 1};
  uint64_t frame_values = 0;
  const ValueStore store;
  anim->PartList.reserve(n);
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    auto part = std::make_shared<KfPartRes>();
    c.index = static_cast<int32_t>(i);
    ReadPart(r, *part, c, store, frame_values);
    part->AnimeRes = anim;
    if (part->SrcObjId < c.image_count) part->imageFile = anim->ImageList[part->SrcObjId];
    anim->PartList.push_back(std::move(part));
  }
}

// Magic, version, payload length and checksum; leaves r at the payload.
void ReadHeader(KfaByteReader& r, const KfaReadOptions& options, std::span<const uint8_t> bytes) {
  // A wrong byte anywhere in the magic is reported at byte 0. Input that ends inside the magic
  // keeps the reader's own truncation error.
  for (uint8_t m : kKfaMagic) {
    if (r.U8() != m && r.ok()) r.FailAt(0, "not a .kfa file");
  }
  size_t at = r.offset();
  uint32_t version = r.U32();
  // Versions 1 to 3 get a message that tells the user what to do; 0 and anything newer fall
  // through to the plain refusal.
  if (r.ok() && version >= 1 && version < kKfaVersion) {
    r.FailAt(at, "format version " + std::to_string(version) + " is older than this build reads (" +
                     std::to_string(kKfaVersion) + "); import the asset again");
  } else if (r.ok() && version != kKfaVersion) {
    r.FailAt(at, "format version " + std::to_string(version) + " not supported");
  }
  at = r.offset();
  uint32_t length = r.U32();
  uint32_t crc = r.U32();
  if (!r.ok()) return;
  // The length must match the rest of the input exactly. A length of 100 with more bytes present
  // is reported at byte 116, the first surplus one. The checksum comes last, when the bytes after
  // the header are known to be exactly the payload.
  if (length > r.remaining()) {
    r.FailAt(r.size(), "truncated");
  } else if (length < r.remaining()) {
    r.FailAt(kKfaHeaderBytes + static_cast<size_t>(length), "unexpected bytes after the asset");
  } else if (options.verify_checksum && KfaCrc32c(bytes.subspan(kKfaHeaderBytes)) != crc) {
    // at is the length field at byte 8, so this points at the checksum field at byte 12.
    r.FailAt(at + 4, "checksum mismatch");
  }
}

}  // namespace

// A test of the text alone, without touching the disk. "img/a.png" passes; "/a.png", "img//a.png"
// and "img/../a.png" fail. Names that merely contain dots, such as "a..b", are allowed.
bool KfaIsSafeImagePath(std::string_view p) {
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos ||
      p.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  // The comparison includes the end so that a trailing slash yields a last empty piece: "img/" has
  // size 4, start becomes 4, and the path is refused.
  while (start <= p.size()) {
    size_t end = p.find('/', start);
    if (end == std::string_view::npos) end = p.size();
    std::string_view piece = p.substr(start, end - start);
    if (piece.empty() || piece == "." || piece == "..") return false;
    start = end + 1;
  }
  return true;
}

std::shared_ptr<KfAnimation> DecodeKfa(std::span<const uint8_t> bytes, std::string* error,
                                       const KfaReadOptions& options) {
  KfaByteReader r(bytes);
  if (bytes.size() > kKfaMaxFileBytes) {
    r.FailAt(0, "file of " + std::to_string(bytes.size()) + " bytes is too large");
  }
  ReadHeader(r, options, bytes);
  auto anim = std::make_shared<KfAnimation>();
  std::vector<std::shared_ptr<KfImageFile>> images;
  if (r.ok()) ReadAnimation(r, anim, images);
  if (r.ok() && r.remaining() != 0) r.Fail("unexpected bytes after the asset");
  if (!r.ok()) {
    *error = r.error();
    return nullptr;
  }
  anim->BuildTracks();
  if (options.bind_image)
    for (const auto& image : images) options.bind_image(*image);
  return anim;
}

std::shared_ptr<KfAnimation> ReadKfaFile(const std::string& path, const KfaReadOptions& options) {
  namespace fs = std::filesystem;
  const std::string name = fs::path(path).filename().string();
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  std::string error;
  // Not zeroed first: every byte is read over.
  std::unique_ptr<uint8_t[]> bytes;
  if (ec) {
    error = "cannot read: " + ec.message();
  } else if (size > kKfaMaxFileBytes) {
    error = "file of " + std::to_string(size) + " bytes is too large at byte 0";
  } else {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    // Read straight into the bytes, not through the stream's buffer.
    if (f) std::setvbuf(f.get(), nullptr, _IONBF, 0);
    bytes.reset(new uint8_t[static_cast<size_t>(size)]);
    if (!f || std::fread(bytes.get(), 1, static_cast<size_t>(size), f.get()) != size)
      error = "cannot read the file";
  }
  std::shared_ptr<KfAnimation> anim;
  if (error.empty())
    anim = DecodeKfa(std::span<const uint8_t>(bytes.get(), static_cast<size_t>(size)), &error,
                     options);
  if (!anim) engine::Log::Error("kfa: " + engine::QuotePath(name) + ": " + error);
  return anim;
}
