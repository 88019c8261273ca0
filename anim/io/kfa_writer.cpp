/*
 * Turns a built animation into the bytes of an asset and puts bytes on disk in one step. EncodeKfa
 * writes a header, then lets one Encoder pass through the animation, its images, its parts and
 * each part's tracks, so output and first fault gather in one place. Each step returns false on a
 * fault and its caller stops at once, so half-written output is dropped. Tracks shrink in two
 * ways: values are written as differences from the previous one, and frames are grouped into runs.
 * Length and checksum are filled in last, when the payload is known. Saving is separate and takes
 * finished bytes.
 */
#include "anim/io/kfa_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <type_traits>
#include <unordered_map>

#include "anim/io/kfa_bytes.h"
#include "anim/io/kfa_format.h"
#include "anim/io/kfa_values.h"
#include "anim/model/kf_key_attr_desc.h"
#include "anim/model/kf_part_res.h"

namespace {

// Fault text of the encoding, "" while fine.
struct Encoder {
  KfaByteWriter w;
  std::string error;

  // Keeps the first message and drops later ones. It returns false so that a caller can report and
  // leave in one statement.
  bool Fail(std::string message) {
    if (error.empty()) error = std::move(message);
    return false;
  }
  bool String(std::string_view s, std::string_view what) {
    if (s.size() > kKfaMaxStringBytes) return Fail(std::string(what) + " is too long");
    w.String(s);
    return true;
  }
};

std::string PartLabel(const KfPartRes& part, size_t index) {
  return "part " + std::to_string(index) + " '" + part.Name + "'";
}

// The bits a plain value is written as.
template <class T>
uint32_t PlainBits(T v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? 1 : 0;
  } else {
    // Values are compared and subtracted as bit patterns, not as numbers: 0.0 and -0.0 count as
    // different and a NaN equals itself, so every float comes back exactly.
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
  }
}

// The kind sits in the two low bits and the length above them, so a run of 5 frames has the head
// 20 | kind. A kind must therefore stay below 4.
void RunHead(KfaByteWriter& w, size_t length, KfaRun kind) {
  w.Varint(static_cast<uint32_t>(length << 2) | static_cast<uint32_t>(kind));
}

// A run of frames of their own with plain values, as Repeat runs where at least kMinRepeat
// frames in a row hold the same bits and Own runs between them. prev carries the bits of the
// last value written.
constexpr size_t kMinRepeat = 4;

// With prev 0, the bits 5 5 7 9 9 9 9 become an Own run of three (differences 5, 0, 2) and a
// Repeat run of four (difference 2). The two fives are too short a stretch for a Repeat run of
// their own.
void WritePlainOwn(KfaByteWriter& w, const std::vector<uint32_t>& bits, uint32_t& prev) {
  size_t i = 0;
  while (i < bits.size()) {
    size_t same = i + 1;
    while (same < bits.size() && bits[same] == bits[i]) ++same;
    if (same - i >= kMinRepeat) {
      RunHead(w, same - i, KfaRun::Repeat);
      // The unsigned subtraction wraps modulo 2^32, so the difference of any two bit patterns fits
      // in 32 bits and adding it back with the same wrap restores the value.
      w.SVarint(static_cast<int32_t>(bits[i] - prev));
      prev = bits[i];
      i = same;
      continue;
    }
    // Frames up to the next stretch worth repeating.
    size_t end = same;
    // Moves on by whole stretches of equal values, so a short stretch is never split and the Own
    // run ends exactly where a Repeat run can begin.
    while (end < bits.size()) {
      size_t k = end + 1;
      while (k < bits.size() && bits[k] == bits[end]) ++k;
      if (k - end >= kMinRepeat) break;
      end = k;
    }
    // One width serves the whole run, so a first pass finds the widest difference. It follows the
    // chain in p, because prev must still hold the old value when the second pass writes the same
    // differences.
    uint32_t width = 1;
    uint32_t p = prev;
    for (size_t k = i; k < end; ++k) {
      width = std::max(width, KfaWidthOf(KfaZigZag(static_cast<int32_t>(bits[k] - p))));
      p = bits[k];
    }
    RunHead(w, end - i, KfaRun::Own);
    w.U8(static_cast<uint8_t>(width));
    for (size_t k = i; k < end; ++k) {
      w.Narrow(KfaZigZag(static_cast<int32_t>(bits[k] - prev)), width);
      prev = bits[k];
    }
    i = end;
  }
}

// Writes the keys first, then the frames as runs that may refer to keys by index. Keys and frames
// each have their own chain of differences.
template <class Key, class Slot>
bool WriteTrack(Encoder& e, const std::vector<Key>& keys, const std::vector<Slot>& slots,
                const std::string& label) {
  using T = typename Key::ValueKind;
  if (keys.size() > static_cast<size_t>(kKfaMaxKeyTime) + 1)
    return e.Fail(label + ": too many keys");
  e.w.Varint(static_cast<uint32_t>(keys.size()));
  // Starting at -1 makes the first step one more than its frame: keys at 0, 10 and 25 give the
  // steps 1, 10 and 15.
  int64_t previous = -1;
  uint32_t prev_bits = 0;
  // The default value both chains of structured values start from. prev_object only borrows: it
  // points here or into an object owned by a key or slot.
  static const T kNone{};
  const T* prev_object = &kNone;
  for (size_t i = 0; i < keys.size(); ++i) {
    const Key& k = keys[i];
    // Computed in 64 bits, since the distance between two 32-bit times can exceed 32 bits. The
    // check below keeps the cast from changing it.
    const int64_t step = int64_t{k._Time} - previous;
    if (step < INT32_MIN || step > INT32_MAX)
      return e.Fail(label + ": key at frame " + std::to_string(k._Time) + " out of range");
    e.w.SVarint(static_cast<int32_t>(step));
    previous = k._Time;
    e.w.Varint(static_cast<uint32_t>(k._ValueType));
    KfaWriteCurve(e.w, k._Curve, i == 0 ? nullptr : &keys[i - 1]._Curve);
    if constexpr (Key::kIsPlain) {
      const uint32_t bits = PlainBits(k.Value);
      e.w.SVarint(static_cast<int32_t>(bits - prev_bits));
      prev_bits = bits;
    } else {
      if (!k.Value)
        return e.Fail(label + ": key at frame " + std::to_string(k._Time) + " has no value");
      KfaWriteObject(e.w, *prev_object, *k.Value);
      prev_object = k.Value.get();
    }
  }
  e.w.Varint(static_cast<uint32_t>(slots.size()));
  // A track without frames ends after the zero count, with neither an own count nor runs.
  if (slots.empty()) return true;
  for (const Slot& s : slots) {
    // -1 marks a frame with a value of its own, and 0 or more is the index of a key. Anything
    // lower would turn into a huge unsigned index when written.
    if (s._RefKeyIndex < -1)
      return e.Fail(label + ": a frame names key " + std::to_string(s._RefKeyIndex));
  }
  // Slots that show a key's own object name the key, so the sharing survives.
  std::unordered_map<const void*, uint32_t> key_of_object;
  if constexpr (!Key::kIsPlain) {
    // emplace keeps the first entry, so when several keys share one object the frames name the
    // lowest of them.
    for (size_t i = 0; i < keys.size(); ++i)
      key_of_object.emplace(keys[i].Value.get(), static_cast<uint32_t>(i));
    // Counts the frames whose object belongs to no key, and writes the count ahead of the runs.
    // This pass also rejects null values, which the run loop below relies on when it dereferences
    // them.
    uint32_t own = 0;
    for (const Slot& s : slots) {
      if (s._RefKeyIndex != -1) continue;
      if (!s._Value) return e.Fail(label + ": a frame holds no value");
      if (!key_of_object.contains(s._Value.get())) ++own;
    }
    e.w.Varint(own);
  }
  // The frames start a fresh chain, independent of the last key's value.
  uint32_t prev_bits_of_frames = 0;
  prev_object = &kNone;
  // Structured values written whole, to find frames that repeat one.
  KfaByteWriter whole_a, whole_b;
  for (size_t i = 0; i < slots.size();) {
    const Slot& s = slots[i];
    size_t end = i + 1;
    if (s._RefKeyIndex != -1) {
      while (end < slots.size() && slots[end]._RefKeyIndex == s._RefKeyIndex) ++end;
      RunHead(e.w, end - i, KfaRun::Key);
      e.w.Varint(static_cast<uint32_t>(s._RefKeyIndex));
      i = end;
      continue;
    }
    if constexpr (Slot::kIsPlain) {
      // Takes all frames up to the next one that refers to a key and leaves the split into Repeat
      // and Own runs to WritePlainOwn.
      std::vector<uint32_t> bits;
      for (end = i; end < slots.size() && slots[end]._RefKeyIndex == -1; ++end)
        bits.push_back(PlainBits(slots[end]._Value));
      WritePlainOwn(e.w, bits, prev_bits_of_frames);
    } else {
      // The match is by object identity, not by content: a frame with an equal but separate object
      // is written as its own value. Key and KeyObject runs carry no value, so they leave
      // prev_object where it was.
      auto key = key_of_object.find(s._Value.get());
      if (key != key_of_object.end()) {
        while (end < slots.size() && slots[end]._RefKeyIndex == -1 && slots[end]._Value == s._Value)
          ++end;
        RunHead(e.w, end - i, KfaRun::KeyObject);
        e.w.Varint(key->second);
        i = end;
        continue;
      }
      // Frames of their own that hold the same value as this one (written whole, byte for
      // byte) are a Repeat run; otherwise an Own run up to the next key or key object.
      auto own_at = [&](size_t k) {
        return k < slots.size() && slots[k]._RefKeyIndex == -1 &&
               !key_of_object.contains(slots[k]._Value.get());
      };
      auto same = [&](size_t a, size_t b) {
        const T* va = slots[a]._Value.get();
        const T* vb = slots[b]._Value.get();
        if (va == vb) return true;
        whole_a.Clear();
        whole_b.Clear();
        KfaWriteValue(whole_a, *va);
        KfaWriteValue(whole_b, *vb);
        return whole_a.bytes() == whole_b.bytes();
      };
      while (own_at(end) && same(end, i)) ++end;
      // Two equal frames already make a Repeat run here, against four for plain values. The value
      // is written once for the whole run.
      if (end - i >= 2) {
        RunHead(e.w, end - i, KfaRun::Repeat);
        KfaWriteObject(e.w, *prev_object, *s._Value);
        prev_object = s._Value.get();
        i = end;
        continue;
      }
      // Stops before a frame that equals its successor, so that the pair opens a Repeat run.
      // Values A B C C give an Own run of A and B, then a Repeat run of two C.
      while (own_at(end)) {
        if (own_at(end + 1) && same(end + 1, end)) break;
        ++end;
      }
      RunHead(e.w, end - i, KfaRun::Own);
      for (size_t k = i; k < end; ++k) {
        KfaWriteObject(e.w, *prev_object, *slots[k]._Value);
        prev_object = slots[k]._Value.get();
      }
    }
    i = end;
  }
  return true;
}

// Each list is either empty or four long, so a single flag replaces a count.
bool WriteGeometry(Encoder& e, const KfPartRes& part, const std::string& label) {
  if (!part.UVs.empty() && part.UVs.size() != 4) return e.Fail(label + ": UVs are not 4 pairs");
  if (!part.OrgVertices.empty() && part.OrgVertices.size() != 4)
    return e.Fail(label + ": corners are not 4");
  e.w.Bool(!part.UVs.empty());
  for (const engine::Vector2& uv : part.UVs) {
    e.w.F32(uv.x);
    e.w.F32(uv.y);
  }
  e.w.Bool(!part.OrgVertices.empty());
  for (const engine::Vector3& v : part.OrgVertices) {
    e.w.F32(v.x);
    e.w.F32(v.y);
    e.w.F32(v.z);
  }
  return true;
}

bool WritePart(Encoder& e, const KfPartRes& part, size_t index) {
  const std::string label = PartLabel(part, index);
  if (!e.String(part.Name, label + ": name")) return false;
  // The fields carry no tags, so their position alone identifies them; reordering this list
  // changes the format.
  for (int32_t v :
       {static_cast<int32_t>(part.Type), part.PicArea.Left, part.PicArea.Top, part.PicArea.Right,
        part.PicArea.Bottom, part.OriginX, part.OriginY, part.MyId, part.ParentId, part.ChildNum,
        part.SrcObjId, static_cast<int32_t>(part.SrcObjType),
        static_cast<int32_t>(part.AlphaBlendType), static_cast<int32_t>(part.InheritState.Type)})
    e.w.SVarint(v);
  for (const auto& param : part.InheritState.Values) {
    if (!param) return e.Fail(label + ": inheritance settings not filled");
    // A rate of exactly 1 is told by a flag bit alone; any other rate follows the flag byte as a
    // float.
    const bool whole_rate = param->Rate == 1.0f && !std::signbit(param->Rate);
    e.w.U8(static_cast<uint8_t>((param->Use ? kKfaInheritUse : 0) |
                                (whole_rate ? kKfaInheritWholeRate : 0)));
    if (!whole_rate) e.w.F32(param->Rate);
  }
  e.w.Varint(static_cast<uint32_t>(part._hasAttrFlags));
  e.w.Bool(part.HasTrancparency);
  e.w.SVarint(part.FrameNum);
  if (!WriteGeometry(e, part, label)) return false;
  // Tracks are written for the attributes with a flag, keys or frames; the reader holds the
  // flags and the tracks to each other.
  uint32_t present = 0;
  for (int32_t a = 0; a < kKfKeyAttrNum; ++a) {
    const auto attr = static_cast<KfKeyAttr>(a);
    part.VisitAttr(attr, [&](const auto& keys, const auto& slots) {
      if (part.HasAttrFlags(KfFlagOf(attr)) || !keys.empty() || !slots.empty()) present |= 1u << a;
    });
  }
  // The mask goes before the tracks, which follow in ascending attribute order without labels of
  // their own. Each attribute needs one bit, so a 32-bit mask limits their number to 32.
  e.w.Varint(present);
  for (int32_t a = 0; a < kKfKeyAttrNum; ++a) {
    if (!(present & (1u << a))) continue;
    const auto attr = static_cast<KfKeyAttr>(a);
    const std::string track = label + ": " + std::string(KfKeyAttrDescManager::TagOf(attr));
    // The visitor's result comes back through ok, as the lambda returns nothing.
    bool ok = true;
    part.VisitAttr(
        attr, [&](const auto& keys, const auto& slots) { ok = WriteTrack(e, keys, slots, track); });
    if (!ok) return false;
  }
  return true;
}

bool WriteAnimation(Encoder& e, const KfAnimation& anim) {
  if (!e.String(anim.name, "name") || !e.String(anim.OriginalPath, "original path")) return false;
  e.w.Bool(anim.UseScaleFactor);
  e.w.F32(anim.ScaleFactor);
  e.w.I32(anim.FPS);
  e.w.I32(anim.EndFrame);
  e.w.Bool(anim.hvFlipForImageOnly);
  e.w.I32(anim.ImportedTime);
  e.w.I32(anim.ImportedTimeHigh);
  // Checked before the count is written, so the cast to 32 bits cannot cut it.
  if (anim.ImageList.size() > kKfaMaxImages) return e.Fail("too many images");
  e.w.U32(static_cast<uint32_t>(anim.ImageList.size()));
  for (size_t i = 0; i < anim.ImageList.size(); ++i) {
    const KfImageFile* image = anim.ImageList[i].get();
    if (!image) return e.Fail("image " + std::to_string(i) + " is absent");
    if (!e.String(image->path, "image path")) return false;
    e.w.I32(image->width);
    e.w.I32(image->height);
    e.w.I32(image->bpp);
  }
  if (anim.PartList.size() > kKfaMaxParts) return e.Fail("too many parts");
  e.w.U32(static_cast<uint32_t>(anim.PartList.size()));
  for (size_t i = 0; i < anim.PartList.size(); ++i) {
    if (!anim.PartList[i]) return e.Fail("part " + std::to_string(i) + " is absent");
    if (!WritePart(e, *anim.PartList[i], i)) return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> EncodeKfa(const KfAnimation& anim, std::string* error) {
  Encoder e;
  for (uint8_t b : kKfaMagic) e.w.U8(b);
  e.w.U32(kKfaVersion);
  e.w.U32(0);  // payload length, patched below
  e.w.U32(0);  // payload checksum, patched below
  if (!WriteAnimation(e, anim)) {
    *error = e.error;
    return std::nullopt;
  }
  // The length field covers only what follows the header, while the size limit below applies to
  // the whole file.
  const size_t payload = e.w.size() - kKfaHeaderBytes;
  if (e.w.size() > kKfaMaxFileBytes) {
    *error = "asset is larger than " + std::to_string(kKfaMaxFileBytes) + " bytes";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes = e.w.Take();
  // The checksum skips the header, so filling in the two fields afterwards does not alter it.
  uint32_t crc = KfaCrc32c(std::span<const uint8_t>(bytes).subspan(kKfaHeaderBytes));
  // Stores both fields with the lowest byte first, at the offsets left by the header writes above.
  // A payload of 0x1234 bytes puts 0x34 at offset 8 and 0x12 at offset 9.
  for (int i = 0; i < 4; ++i) {
    bytes[8 + i] = static_cast<uint8_t>(payload >> (8 * i));
    bytes[12 + i] = static_cast<uint8_t>(crc >> (8 * i));
  }
  return bytes;
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string* error) {
  namespace fs = std::filesystem;
  fs::path target(path);
  // The temporary file must share the target's folder, because rename cannot move a file across
  // file systems. A bare file name has an empty parent, which stands for the current folder.
  fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp replaces the six X in place, so from here on tmpl holds the real name of the file.
  int fd = mkstemp(tmpl.data());
  if (fd < 0) {
    *error = "cannot create a file in " + dir.string() + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    // write may accept only part of the data, so the loop continues from done; a call interrupted
    // by a signal is simply repeated.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The data is flushed before the rename, so that after a crash the name does not point to
  // content that never reached the disk.
  bool ok = done == bytes.size() && ::fsync(fd) == 0;
  // Saved now, because the close below may overwrite errno.
  std::string why = ok ? "" : std::strerror(errno);
  // close stands first so that the descriptor is released even when writing has failed.
  ok = (::close(fd) == 0) && ok;
  // mkstemp makes the file private; an asset is an ordinary file.
  ok = ok && ::chmod(tmpl.c_str(), 0644) == 0;
  // rename replaces an existing target in one step, so other processes see either the old file or
  // the complete new one.
  if (ok && std::rename(tmpl.c_str(), path.c_str()) != 0) {
    ok = false;
    why = std::strerror(errno);
  }
  if (!ok) {
    std::remove(tmpl.c_str());
    *error = "cannot write " + path + (why.empty() ? "" : ": " + why);
  }
  return ok;
}
