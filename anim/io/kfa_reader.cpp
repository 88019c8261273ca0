#include "anim/io/kfa_reader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "anim/io/kfa_bytes.h"
#include "anim/io/kfa_format.h"
#include "anim/io/kfa_values.h"
#include "anim/model/kf_key_attr_desc.h"
#include "anim/model/kf_part_res.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"

namespace {

// Smallest encodings, used to bound counts by the bytes that are left.
constexpr size_t kMinKeyBytes = 10;  // time, value type, curve flag, one value byte
// Every slot has 4 bytes: a plain value, or a structured slot's source.
constexpr size_t kSlotBytes = 4;
constexpr size_t kRunBytes = 8;
// The smallest structured value (a vertex count).
constexpr size_t kMinValueBytes = 4;
constexpr size_t kMinImageBytes = 16;
// Name, 14 ints, an inheritance param per attribute, flags, transparency, frame count, two
// geometry flags and an empty track per attribute.
constexpr size_t kMinPartBytes = 4 + 14 * 4 + kKfKeyAttrNum * 5 + 4 + 1 + 4 + 2 + kKfKeyAttrNum * 8;

template <class E>
E ReadEnum(KfaByteReader& r, std::string_view what) {
  return static_cast<E>(r.I32In(0, static_cast<int32_t>(E::Num) - 1, what));
}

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

template <class Key>
void ReadKeys(KfaByteReader& r, KfKeyAttr attr, std::vector<Key>& keys) {
  using T = typename Key::ValueKind;
  uint32_t n = r.Count(kMinKeyBytes, kKfaMaxKeyTime + 1u, "key");
  keys.resize(n);
  // The value objects of structured keys share one block.
  std::shared_ptr<T[]> block;
  if constexpr (!Key::kIsPlain) {
    if (n > 0) block = std::shared_ptr<T[]>(new T[n]());
  }
  int32_t previous = -1;
  for (size_t i = 0; i < keys.size(); ++i) {
    Key& k = keys[i];
    // Frame number and value type, taken together and checked in place.
    const size_t at = r.offset();
    const uint8_t* head = r.Take(8);
    if (!head) return;
    const auto time = static_cast<int32_t>(KfaLoadU32(head));
    const auto type = static_cast<int32_t>(KfaLoadU32(head + 4));
    if (time < 0 || time > kKfaMaxKeyTime) {
      r.FailAt(at, "key frame " + std::to_string(time) + " out of range");
      return;
    }
    if (time <= previous) {
      r.FailAt(at, "key frames out of order");
      return;
    }
    if (type < 0 || type >= static_cast<int32_t>(KfKeyValueType::Num)) {
      r.FailAt(at + 4, "key value type " + std::to_string(type) + " out of range");
      return;
    }
    k._Time = previous = time;
    k._ValueType = static_cast<KfKeyValueType>(type);
    KfaReadCurve(r, k._Curve);
    if constexpr (Key::kIsPlain) {
      KfaReadValue(r, k.Value, IntBoundOf(attr));
    } else {
      KfaReadValue(r, block[i], IntBoundOf(attr));
      k.Value = std::shared_ptr<T>(block, &block[i]);
    }
    if (!r.ok()) return;
  }
}

// A plain slot's value decoded from its 4 bytes at p; false when the bytes are no value of the
// kind (integers outside [lo, hi]).
bool DecodePlain(const uint8_t* p, int32_t, int32_t, bool& v) {
  const uint32_t u = KfaLoadU32(p);
  v = u == 1;
  return u <= 1;
}

bool DecodePlain(const uint8_t* p, int32_t lo, int32_t hi, int32_t& v) {
  v = static_cast<int32_t>(KfaLoadU32(p));
  return v >= lo && v <= hi;
}

bool DecodePlain(const uint8_t* p, int32_t, int32_t, float& v) {
  const uint32_t bits = KfaLoadU32(p);
  std::memcpy(&v, &bits, sizeof v);
  return std::isfinite(v);
}

// Why DecodePlain refused the bytes at p.
std::string PlainFault(const uint8_t* p, bool) {
  return "bad flag " + std::to_string(KfaLoadU32(p));
}
std::string PlainFault(const uint8_t* p, int32_t) {
  return "value " + std::to_string(static_cast<int32_t>(KfaLoadU32(p))) + " out of range";
}
std::string PlainFault(const uint8_t*, float) {
  return "non-finite number";
}

// The slots' key indices from their runs (u32 run count, then i32 index and u32 length each),
// which must cover the slots exactly. False after a fault.
template <class Slot>
bool ReadRuns(KfaByteReader& r, int32_t last_key, std::vector<Slot>& slots) {
  const size_t n = slots.size();
  const size_t runs_at = r.offset();
  const uint32_t run_count = r.Count(kRunBytes, static_cast<uint32_t>(n), "run");
  const uint8_t* runs = r.Take(size_t{run_count} * kRunBytes);
  if (!r.ok()) return false;
  size_t next = 0;
  for (uint32_t k = 0; k < run_count; ++k) {
    const uint8_t* run = runs + size_t{k} * kRunBytes;
    const size_t at = runs_at + 4 + size_t{k} * kRunBytes;
    const auto ref = static_cast<int32_t>(KfaLoadU32(run));
    const uint32_t length = KfaLoadU32(run + 4);
    if (ref < -1 || ref > last_key) {
      r.FailAt(at, "key index " + std::to_string(ref) + " out of range");
      return false;
    }
    if (length == 0 || length > n - next) {
      r.FailAt(at + 4, length == 0
                           ? std::string("empty run")
                           : "run of " + std::to_string(length) + " frames past the value array");
      return false;
    }
    for (size_t i = next; i < next + length; ++i) slots[i]._RefKeyIndex = ref;
    next += length;
  }
  if (next != n) {
    r.FailAt(runs_at,
             "runs cover " + std::to_string(next) + " of " + std::to_string(n) + " frames");
    return false;
  }
  return true;
}

// Plain slots: runs, then every slot's 4 value bytes. The values are decoded and checked in
// one sweep, and only a file with a fault is gone over again to find the first one.
template <class Slot>
void ReadPlainSlots(KfaByteReader& r, KfKeyAttr attr, int32_t last_key, std::vector<Slot>& slots) {
  const size_t n = slots.size();
  if (!ReadRuns(r, last_key, slots)) return;
  const size_t values_at = r.offset();
  const uint8_t* values = r.Take(n * kSlotBytes);
  if (!values) return;
  const int32_t bound = IntBoundOf(attr);
  const int32_t lo = bound == kKfaAnyInt ? INT32_MIN : -bound;
  bool valid = true;
  for (size_t i = 0; i < n; ++i) {
    if (slots[i]._RefKeyIndex == -1)
      valid &= DecodePlain(values + i * kSlotBytes, lo, bound, slots[i]._Value);
  }
  for (size_t i = 0; !valid && i < n; ++i) {
    typename Slot::StoredValue v{};
    const uint8_t* p = values + i * kSlotBytes;
    if (slots[i]._RefKeyIndex == -1 && !DecodePlain(p, lo, bound, v)) {
      r.FailAt(values_at + i * kSlotBytes, PlainFault(p, v));
      return;
    }
  }
}

// Structured slots: runs, then a 4-byte source per slot, then the objects of their own. A slot
// that holds a value shows the object of the key its source names, or the next object of its
// own; these share one block.
template <class Key, class Slot>
void ReadObjectSlots(KfaByteReader& r, KfKeyAttr attr, const std::vector<Key>& keys,
                     std::vector<Slot>& slots) {
  using T = typename Slot::ValueKind;
  const size_t n = slots.size();
  if (!ReadRuns(r, static_cast<int32_t>(keys.size()) - 1, slots)) return;
  const size_t sources_at = r.offset();
  const uint8_t* sources = r.Take(n * kSlotBytes);
  if (!sources) return;
  size_t own = 0;
  for (size_t i = 0; i < n; ++i) {
    if (slots[i]._RefKeyIndex != -1) continue;
    const uint32_t source = KfaLoadU32(sources + i * kSlotBytes);
    if (source == kKfaOwnValue) {
      ++own;
    } else if (source < keys.size()) {
      slots[i]._Value = keys[source].Value;
    } else {
      r.FailAt(sources_at + i * kSlotBytes,
               "key index " + std::to_string(source) + " out of range");
      return;
    }
  }
  // Checked before the block is made: every own object takes bytes of the file.
  if (own > r.remaining() / kMinValueBytes) {
    r.FailAt(r.size(), "truncated");
    return;
  }
  if (own == 0) return;
  std::shared_ptr<T[]> block(new T[own]());
  for (size_t j = 0; j < own; ++j) {
    KfaReadValue(r, block[j], IntBoundOf(attr));
    if (!r.ok()) return;
  }
  size_t used = 0;
  for (size_t i = 0; i < n; ++i) {
    if (slots[i]._RefKeyIndex == -1 && KfaLoadU32(sources + i * kSlotBytes) == kKfaOwnValue)
      slots[i]._Value = std::shared_ptr<T>(block, &block[used++]);
  }
}

template <class Key, class Slot>
void ReadTrack(KfaByteReader& r, KfKeyAttr attr, bool flagged, int32_t frame_num,
               std::vector<Key>& keys, std::vector<Slot>& slots) {
  size_t at = r.offset();
  ReadKeys(r, attr, keys);
  if (r.ok() && flagged != !keys.empty()) r.FailAt(at, "attribute flag does not match its keys");
  at = r.offset();
  uint32_t n = r.Count(kSlotBytes, static_cast<uint32_t>(kKfaMaxFrames), "frame value");
  if (!r.ok()) return;
  bool length_ok = flagged ? (n == 1 || n == static_cast<uint32_t>(frame_num)) : n == 0;
  if (!length_ok) {
    r.FailAt(at, "value array of length " + std::to_string(n));
    return;
  }
  slots.resize(n);
  // An attribute without keys has no array, and so no runs.
  if (n == 0) return;
  if constexpr (Slot::kIsPlain) {
    ReadPlainSlots(r, attr, static_cast<int32_t>(keys.size()) - 1, slots);
  } else {
    ReadObjectSlots(r, attr, keys, slots);
  }
}

void ReadInheritance(KfaByteReader& r, KfInheritanceState& state) {
  state.Type = ReadEnum<KfInheritanceType>(r, "inheritance type");
  for (auto& slot : state.Values) {
    KfInheritanceParam p;
    p.Use = r.Bool();
    p.Rate = r.FiniteF32();
    slot = p;
  }
}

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
  part.PicArea.Left = r.I32In(-kKfaMaxCoord, kKfaMaxCoord, "picture area");
  part.PicArea.Top = r.I32In(-kKfaMaxCoord, kKfaMaxCoord, "picture area");
  part.PicArea.Right = r.I32In(-kKfaMaxCoord, kKfaMaxCoord, "picture area");
  part.PicArea.Bottom = r.I32In(-kKfaMaxCoord, kKfaMaxCoord, "picture area");
  part.OriginX = r.I32In(-kKfaMaxCoord, kKfaMaxCoord, "origin");
  part.OriginY = r.I32In(-kKfaMaxCoord, kKfaMaxCoord, "origin");
  part.MyId = r.I32In(c.index, c.index, "part id");
  // Parents come before their children; -1 is no parent.
  part.ParentId = r.I32In(-1, c.index - 1, "parent");
  part.ChildNum = r.I32In(0, c.part_count - 1, "child count");
  size_t image_at = r.offset();
  part.SrcObjId = r.I32In(0, INT32_MAX, "image index");
  // Every part but the root draws its image, so it must exist.
  if (r.ok() && c.index != 0 && part.SrcObjId >= c.image_count)
    r.FailAt(image_at, "image index " + std::to_string(part.SrcObjId) + " out of range");
  part.SrcObjType = ReadEnum<KfSourceObjectType>(r, "source object type");
  part.AlphaBlendType = ReadEnum<KfAlphaBlendOperation>(r, "alpha blend");
  ReadInheritance(r, part.InheritState);
  part._hasAttrFlags = static_cast<KfKeyAttrFlags>(
      r.I32In(0, static_cast<int32_t>(KfKeyAttrFlags::AllMask), "attribute flags"));
  part.HasTrancparency = r.Bool();
  part.FrameNum = r.I32In(c.frame_num, c.frame_num, "frame count");
  size_t geometry_at = r.offset();
  ReadGeometry(r, part);
  bool quad = part.Type == KfPartType::Normal || part.Type == KfPartType::Bound;
  if (r.ok() && quad && part.OrgVertices.empty())
    r.FailAt(geometry_at, "quad part without corners");
  if (r.ok() && part.Type == KfPartType::Normal && part.UVs.empty())
    r.FailAt(geometry_at, "drawn part without texture coordinates");
}

void ReadPart(KfaByteReader& r, KfPartRes& part, const PartContext& c) {
  ReadPartHead(r, part, c);
  for (int32_t a = 0; a < kKfKeyAttrNum && r.ok(); ++a) {
    const auto attr = static_cast<KfKeyAttr>(a);
    const bool flagged = part.HasAttrFlags(KfFlagOf(attr));
    part.VisitAttr(attr, [&](auto& keys, auto& slots) {
      ReadTrack(r, attr, flagged, c.frame_num, keys, slots);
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
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    auto part = std::make_shared<KfPartRes>();
    c.index = static_cast<int32_t>(i);
    ReadPart(r, *part, c);
    part->AnimeRes = anim;
    if (part->SrcObjId < c.image_count) part->imageFile = anim->ImageList[part->SrcObjId];
    anim->PartList.push_back(std::move(part));
  }
}

// Magic, version, payload length and checksum; leaves r at the payload.
void ReadHeader(KfaByteReader& r, const KfaReadOptions& options, std::span<const uint8_t> bytes) {
  for (uint8_t m : kKfaMagic) {
    if (r.U8() != m && r.ok()) r.FailAt(0, "not a .kfa file");
  }
  size_t at = r.offset();
  uint32_t version = r.U32();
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
  if (length > r.remaining()) {
    r.FailAt(r.size(), "truncated");
  } else if (length < r.remaining()) {
    r.FailAt(kKfaHeaderBytes + static_cast<size_t>(length), "unexpected bytes after the asset");
  } else if (options.verify_checksum && KfaCrc32c(bytes.subspan(kKfaHeaderBytes)) != crc) {
    r.FailAt(at + 4, "checksum mismatch");
  }
}

}  // namespace

bool KfaIsSafeImagePath(std::string_view p) {
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos ||
      p.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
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
