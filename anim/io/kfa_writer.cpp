/*
 * Encodes an animation into one growing buffer and, separately, puts finished bytes on disk. The
 * encoding goes from the header through the animation's own fields and images to the parts, each
 * part ending with one track of keys and frame slots per attribute. A step that meets something it
 * cannot store records a message and returns false, which each caller passes up until EncodeKfa
 * drops the buffer. Length and checksum are filled in last, since they depend on everything after
 * the header.
 */
#include "anim/io/kfa_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

  // Returns false so that a caller can fail and return in one statement. The first message is
  // kept.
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

// The slots' key indices as runs of equal ones: u32 run count, then (i32 index, u32 length).
template <class Slot>
void WriteRuns(KfaByteWriter& w, const std::vector<Slot>& slots) {
  // The number of runs is known only after the walk, so a zero holds its place and is patched at
  // the end.
  const size_t count_at = w.size();
  w.U32(0);
  uint32_t runs = 0;
  for (size_t i = 0; i < slots.size();) {
    // Indices 0, 0, 0, -1, -1, 1 become the runs (0, 3), (-1, 2), (1, 1). Slots with their own
    // value (-1) are grouped like the others.
    size_t end = i + 1;
    while (end < slots.size() && slots[end]._RefKeyIndex == slots[i]._RefKeyIndex) ++end;
    w.I32(slots[i]._RefKeyIndex);
    w.U32(static_cast<uint32_t>(end - i));
    ++runs;
    i = end;
  }
  w.PatchU32(count_at, runs);
}

// Writes the keys, then the slot count, the runs of key indices and the slot values. Plain kinds
// store a value for every slot; structured kinds store an object reference per slot, then the
// objects no key holds.
template <class Key, class Slot>
bool WriteTrack(Encoder& e, const std::vector<Key>& keys, const std::vector<Slot>& slots,
                const std::string& label) {
  // Leaves room for one key at each time from 0 to kKfaMaxKeyTime.
  if (keys.size() > static_cast<size_t>(kKfaMaxKeyTime) + 1)
    return e.Fail(label + ": too many keys");
  e.w.U32(static_cast<uint32_t>(keys.size()));
  for (const Key& k : keys) {
    e.w.I32(k._Time);
    e.w.I32(static_cast<int32_t>(k._ValueType));
    KfaWriteCurve(e.w, k._Curve);
    if constexpr (Key::kIsPlain) {
      KfaWriteValue(e.w, k.Value);
    } else {
      if (!k.Value)
        return e.Fail(label + ": key at frame " + std::to_string(k._Time) + " has no value");
      KfaWriteValue(e.w, *k.Value);
    }
  }
  // Slots that show a key's own object name the key, so the sharing survives.
  std::unordered_map<const void*, uint32_t> key_of_object;
  if constexpr (!Key::kIsPlain) {
    // When two keys share an object, emplace keeps the first, so slots showing it name the lower
    // key index.
    for (size_t i = 0; i < keys.size(); ++i)
      key_of_object.emplace(keys[i].Value.get(), static_cast<uint32_t>(i));
  }
  e.w.U32(static_cast<uint32_t>(slots.size()));
  if (slots.empty()) return true;
  if constexpr (Slot::kIsPlain) {
    WriteRuns(e.w, slots);
    for (const Slot& s : slots) {
      // A slot that refers to a key may still hold an old value, because SetRefKeyIndex leaves it
      // alone. A zero or default value is written instead, so leftovers do not reach the file.
      if constexpr (std::is_same_v<typename Slot::ValueKind, bool>) {
        e.w.U32(s._RefKeyIndex == -1 && s._Value ? 1 : 0);
      } else {
        KfaWriteValue(e.w, s._RefKeyIndex == -1 ? s._Value : typename Slot::ValueKind{});
      }
    }
  } else {
    // Checked ahead of the loops below, the last of which dereferences these objects.
    for (const Slot& s : slots) {
      if (s._RefKeyIndex == -1 && !s._Value) return e.Fail(label + ": a frame holds no value");
    }
    WriteRuns(e.w, slots);
    // One number per slot. The 0 of a slot that refers to a key is only filler; the runs tell it
    // apart from a slot showing key 0's object.
    for (const Slot& s : slots) {
      if (s._RefKeyIndex != -1) {
        e.w.U32(0);
        continue;
      }
      auto it = key_of_object.find(s._Value.get());
      e.w.U32(it != key_of_object.end() ? it->second : kKfaOwnValue);
    }
    // The condition must match the kKfaOwnValue case above, since these values carry no slot
    // number. For slots that refer to key 0, show key 1's object and hold their own, the numbers
    // are 0, 1, kKfaOwnValue, and one value follows.
    for (const Slot& s : slots) {
      if (s._RefKeyIndex == -1 && !key_of_object.contains(s._Value.get()))
        KfaWriteValue(e.w, *s._Value);
    }
  }
  return true;
}

// Only presence flags are stored, no counts, so a list must be empty or exactly 4 long.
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
  e.w.I32(static_cast<int32_t>(part.Type));
  e.w.I32(part.PicArea.Left);
  e.w.I32(part.PicArea.Top);
  e.w.I32(part.PicArea.Right);
  e.w.I32(part.PicArea.Bottom);
  // The order in this list is the order in the file.
  for (int32_t v :
       {part.OriginX, part.OriginY, part.MyId, part.ParentId, part.ChildNum, part.SrcObjId})
    e.w.I32(v);
  e.w.I32(static_cast<int32_t>(part.SrcObjType));
  e.w.I32(static_cast<int32_t>(part.AlphaBlendType));
  e.w.I32(static_cast<int32_t>(part.InheritState.Type));
  for (const auto& param : part.InheritState.Values) {
    if (!param) return e.Fail(label + ": inheritance settings not filled");
    e.w.Bool(param->Use);
    e.w.F32(param->Rate);
  }
  e.w.U32(static_cast<uint32_t>(part._hasAttrFlags));
  e.w.Bool(part.HasTrancparency);
  e.w.I32(part.FrameNum);
  if (!WriteGeometry(e, part, label)) return false;
  // Attributes go out in numeric order with nothing to identify them, so renumbering KfKeyAttr
  // changes the meaning of the bytes. The tag serves only the fault text.
  for (int32_t a = 0; a < kKfKeyAttrNum; ++a) {
    const auto attr = static_cast<KfKeyAttr>(a);
    const std::string track = label + ": " + std::string(KfKeyAttrDescManager::TagOf(attr));
    bool ok = true;
    // VisitAttr passes the key and slot vectors in their own types, so WriteTrack is instantiated
    // for each kind; the result comes out through ok.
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

// The error pointer is written without a null test, so callers must pass a real string.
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
  const size_t payload = e.w.size() - kKfaHeaderBytes;
  // The limit covers the header too, unlike the payload length.
  if (e.w.size() > kKfaMaxFileBytes) {
    *error = "asset is larger than " + std::to_string(kKfaMaxFileBytes) + " bytes";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes = e.w.Take();
  // Covers only the bytes after the header, so filling in the header below does not change it.
  uint32_t crc = KfaCrc32c(std::span<const uint8_t>(bytes).subspan(kKfaHeaderBytes));
  for (int i = 0; i < 4; ++i) {
    // Least significant byte first: a payload of 0x0123 bytes is stored as 23 01 00 00 from offset
    // 8.
    bytes[8 + i] = static_cast<uint8_t>(payload >> (8 * i));
    bytes[12 + i] = static_cast<uint8_t>(crc >> (8 * i));
  }
  return bytes;
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string* error) {
  namespace fs = std::filesystem;
  fs::path target(path);
  // A bare file name has no parent, so the current folder is used. The temporary file must share
  // the target's folder because a rename cannot cross file systems.
  fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp replaces the X's in tmpl itself, so from here on tmpl is the file's real name.
  int fd = mkstemp(tmpl.data());
  if (fd < 0) {
    *error = "cannot create a file in " + dir.string() + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A signal may interrupt the call before anything is written, so it is tried again. Short
    // writes just advance done.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The data is flushed before the rename, so that after a crash the final name does not stand for
  // unwritten contents.
  bool ok = done == bytes.size() && ::fsync(fd) == 0;
  // Saved at once, because the close below may change errno.
  std::string why = ok ? "" : std::strerror(errno);
  // The close stands first in the expression so that the descriptor is released even after a
  // failed write.
  ok = (::close(fd) == 0) && ok;
  // mkstemp makes the file private; an asset is an ordinary file.
  ok = ok && ::chmod(tmpl.c_str(), 0644) == 0;
  // Replaces an existing file at path in one step, so readers see the old contents or the new.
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
