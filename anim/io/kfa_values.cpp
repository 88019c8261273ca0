#include "anim/io/kfa_values.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "anim/io/kfa_format.h"

namespace {

// The unlimited case needs its own read: with the bound at INT32_MAX the lower limit would be
// -INT32_MAX, and INT32_MIN would be refused.
int32_t ReadBoundedInt(KfaByteReader& r, int32_t bound, std::string_view what) {
  return bound == kKfaAnyInt ? r.I32() : r.I32In(-bound, bound, what);
}

// Whether the float bits are a finite number.
bool IsFiniteBits(uint32_t bits) {
  // An exponent of all ones marks infinities and NaNs: 0x7F800000 (infinity) fails, 0x3F800000
  // (1.0) passes.
  return (bits & 0x7F800000u) != 0x7F800000u;
}

float FloatOf(uint32_t bits) {
  float v;
  // Copying the bytes reinterprets them without breaking the aliasing rules, as a pointer cast
  // would.
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void WritePoint(KfaByteWriter& w, const KfPoint& p) {
  w.I32(p.X);
  w.I32(p.Y);
}

}  // namespace

// The curve byte: kCurveOn, and the type in the low 4 bits, with kCurveZero (no parameters
// follow: all are zero) or kCurveSame (no parameters follow: those of the previous key's curve).
constexpr uint8_t kCurveOn = 0x80;
constexpr uint8_t kCurveSame = 0x20;
constexpr uint8_t kCurveZero = 0x10;
constexpr uint8_t kCurveType = 0x0F;

namespace {

uint32_t BitsOf(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

bool SameParams(const KfCurveParams& a, const KfCurveParams& b) {
  return BitsOf(a.StartT) == BitsOf(b.StartT) && BitsOf(a.StartV) == BitsOf(b.StartV) &&
         BitsOf(a.EndT) == BitsOf(b.EndT) && BitsOf(a.EndV) == BitsOf(b.EndV);
}

}  // namespace

void KfaWriteCurve(KfaByteWriter& w, const std::optional<KfCurveParams>& curve,
                   const std::optional<KfCurveParams>* prev) {
  if (!curve) {
    w.U8(0);
    return;
  }
  const auto type = static_cast<int32_t>(curve->Type);
  // A type the byte cannot hold is written whole, for the reader to refuse.
  const uint8_t head =
      kCurveOn | static_cast<uint8_t>(type >= 0 && type <= kCurveType ? type : kCurveType);
  if (SameParams(*curve, KfCurveParams{}) && type == (head & kCurveType)) {
    w.U8(head | kCurveZero);
  } else if (prev && *prev && SameParams(*curve, **prev) && type == (head & kCurveType)) {
    w.U8(head | kCurveSame);
  } else {
    w.U8(head);
    w.F32(curve->StartT);
    w.F32(curve->StartV);
    w.F32(curve->EndT);
    w.F32(curve->EndV);
  }
}

void KfaWriteValue(KfaByteWriter& w, bool v) {
  w.Bool(v);
}
void KfaWriteValue(KfaByteWriter& w, int32_t v) {
  w.I32(v);
}
void KfaWriteValue(KfaByteWriter& w, float v) {
  w.F32(v);
}

void KfaWriteValue(KfaByteWriter& w, const KfColorBlendKeyValue& v) {
  w.I32(static_cast<int32_t>(v.Target));
  w.I32(static_cast<int32_t>(v.Operation));
  w.U32(static_cast<uint32_t>(v.Colors.size()));
  for (const KfColorRef& c : v.Colors) {
    w.U8(c.R);
    w.U8(c.G);
    w.U8(c.B);
    w.U8(c.A);
  }
}

void KfaWriteValue(KfaByteWriter& w, const KfPaletteKeyValue& v) {
  w.Bool(v.Use);
  w.I32(v.Page);
  w.U8(v.Block);
}

void KfaWriteValue(KfaByteWriter& w, const KfVertexKeyValue& v) {
  w.U32(static_cast<uint32_t>(v.Vertices.size()));
  for (const KfPoint& p : v.Vertices) WritePoint(w, p);
}

// Each Is... flag and the presence of its field are stored separately, so a rect held while IsRect
// is false still comes back.
void KfaWriteValue(KfaByteWriter& w, const KfUserDataKeyValue& v) {
  w.Bool(v.IsNum);
  w.I32(v.Num);
  w.Bool(v.IsRect);
  w.Bool(v.Rect.has_value());
  if (v.Rect) {
    w.I32(v.Rect->Left);
    w.I32(v.Rect->Top);
    w.I32(v.Rect->Right);
    w.I32(v.Rect->Bottom);
  }
  w.Bool(v.IsPoint);
  w.Bool(v.Point.has_value());
  if (v.Point) WritePoint(w, *v.Point);
  w.Bool(v.IsString);
  w.Bool(v.String.has_value());
  if (v.String) w.String(*v.String);
}

void KfaWriteValue(KfaByteWriter& w, const KfSoundKeyValue& v) {
  w.I32(static_cast<int32_t>(v.Flags));
  w.U8(v.SoundId);
  w.U8(v.NoteOn);
  w.U8(v.Volume);
  w.U8(v.LoopNum);
  w.U32(v.UserData);
}

void KfaWriteValue(KfaByteWriter& w, const KfPoint& v) {
  WritePoint(w, v);
}

void KfaReadCurve(KfaByteReader& r, std::optional<KfCurveParams>& curve,
                  const std::optional<KfCurveParams>* prev) {
  curve.reset();
  const size_t head_at = r.offset();
  const uint8_t head = r.U8();
  if (head == 0 || !r.ok()) return;
  const int32_t type = head & kCurveType;
  if ((head & ~(kCurveOn | kCurveSame | kCurveZero | kCurveType)) != 0 || !(head & kCurveOn) ||
      (head & (kCurveSame | kCurveZero)) == (kCurveSame | kCurveZero)) {
    r.FailAt(head_at, "bad curve byte " + std::to_string(head));
    return;
  }
  if (type >= static_cast<int32_t>(KfInterpolationType::Num)) {
    r.FailAt(head_at, "curve type " + std::to_string(type) + " out of range");
    return;
  }
  if (head & kCurveZero) {
    curve.emplace().Type = static_cast<KfInterpolationType>(type);
    return;
  }
  if (head & kCurveSame) {
    if (!prev || !*prev) {
      r.FailAt(head_at, "curve repeats no earlier curve");
      return;
    }
    KfCurveParams& c = curve.emplace(**prev);
    c.Type = static_cast<KfInterpolationType>(type);
    return;
  }
  const size_t at = r.offset();
  const uint8_t* p = r.Take(16);
  if (!p) return;
  uint32_t bits[4];
  bool finite = true;
  for (int i = 0; i < 4; ++i) {
    bits[i] = KfaLoadU32(p + 4 * i);
    finite &= IsFiniteBits(bits[i]);
  }
  if (!finite) {
    int i = 0;
    while (IsFiniteBits(bits[i])) ++i;
    r.FailAt(at + 4 * static_cast<size_t>(i), "non-finite number");
    return;
  }
  // Filled in place: a curve handed back by value is copied through memory once more.
  KfCurveParams& c = curve.emplace();
  c.Type = static_cast<KfInterpolationType>(type);
  c.StartT = FloatOf(bits[0]);
  c.StartV = FloatOf(bits[1]);
  c.EndT = FloatOf(bits[2]);
  c.EndV = FloatOf(bits[3]);
}

void KfaReadValue(KfaByteReader& r, bool& v, int32_t) {
  v = r.Bool();
}

void KfaReadValue(KfaByteReader& r, int32_t& v, int32_t int_bound) {
  v = ReadBoundedInt(r, int_bound, "value");
}

void KfaReadValue(KfaByteReader& r, float& v, int32_t) {
  v = r.FiniteF32();
}

void KfaReadValue(KfaByteReader& r, KfColorBlendKeyValue& v, int32_t) {
  v.Target = static_cast<KfColorBlendTarget>(
      r.I32In(0, static_cast<int32_t>(KfColorBlendTarget::Num) - 1, "colour blend target"));
  v.Operation = static_cast<KfColorBlendOperation>(
      r.I32In(0, static_cast<int32_t>(KfColorBlendOperation::Num) - 1, "colour blend operation"));
  // Kept from before the count is read, so a fault about too few colours points at the count
  // itself.
  size_t at = r.offset();
  uint32_t n = r.Count(4, kKfaMaxColors, "colour");
  if (!r.ok()) return;
  // Targets other than Vertex and Overall may come with no colours. More than needed is accepted,
  // up to kKfaMaxColors.
  size_t needed = v.Target == KfColorBlendTarget::Vertex    ? 4
                  : v.Target == KfColorBlendTarget::Overall ? 1
                                                            : 0;
  if (n < needed) {
    r.FailAt(at, "colour blend with " + std::to_string(n) + " colours");
    return;
  }
  const uint8_t* p = r.Take(size_t{4} * n);
  if (!p) return;
  // Sized only once the bytes are known to be present, so a false count in a short file allocates
  // nothing here.
  v.Colors.resize(n);
  for (KfColorRef& c : v.Colors) {
    c.R = p[0];
    c.G = p[1];
    c.B = p[2];
    c.A = p[3];
    p += 4;
  }
}

void KfaReadValue(KfaByteReader& r, KfPaletteKeyValue& v, int32_t) {
  v.Use = r.Bool();
  v.Page = r.I32();
  v.Block = r.U8();
}

void KfaReadValue(KfaByteReader& r, KfVertexKeyValue& v, int32_t int_bound) {
  size_t at = r.offset();
  uint32_t n = r.Count(8, kKfaMaxVertices, "vertex");
  if (!r.ok()) return;
  // More than four corners are accepted, and all of them are kept.
  if (n < 4) {
    r.FailAt(at, "vertex value with " + std::to_string(n) + " corners");
    return;
  }
  const size_t base = r.offset();
  const uint8_t* p = r.Take(size_t{8} * n);
  if (!p) return;
  v.Vertices.resize(n);
  // Every coordinate is decoded and checked in one sweep; only a fault sends the reader over
  // them again for the first one out of range.
  const int32_t lo = int_bound == kKfaAnyInt ? INT32_MIN : -int_bound;
  bool inside = true;
  for (size_t i = 0; i < n; ++i) {
    KfPoint& point = v.Vertices[i];
    point.X = static_cast<int32_t>(KfaLoadU32(p + 8 * i));
    point.Y = static_cast<int32_t>(KfaLoadU32(p + 8 * i + 4));
    inside &= point.X >= lo && point.X <= int_bound && point.Y >= lo && point.Y <= int_bound;
  }
  // Skipped when everything is inside. Otherwise it walks the numbers in stored order X0, Y0, X1,
  // Y1, so i = 3 is the second corner's Y, at base + 12.
  for (size_t i = 0; !inside && i < 2 * n; ++i) {
    const auto c = static_cast<int32_t>(KfaLoadU32(p + 4 * i));
    if (c < lo || c > int_bound) {
      r.FailAt(base + 4 * i, "point " + std::to_string(c) + " out of range");
      return;
    }
  }
}

void KfaReadValue(KfaByteReader& r, KfUserDataKeyValue& v, int32_t) {
  // The start of the whole value, where a flag without its field is reported, since that fault
  // belongs to no single field.
  size_t at = r.offset();
  v.IsNum = r.Bool();
  v.Num = r.I32();
  v.IsRect = r.Bool();
  if (r.Bool()) {
    KfRect rect;
    rect.Left = r.I32();
    rect.Top = r.I32();
    rect.Right = r.I32();
    rect.Bottom = r.I32();
    v.Rect = rect;
  }
  v.IsPoint = r.Bool();
  if (r.Bool()) {
    KfPoint point;
    KfaReadValue(r, point, kKfaAnyInt);
    v.Point = point;
  }
  v.IsString = r.Bool();
  if (r.Bool()) {
    size_t text_at = r.offset();
    v.String = r.String(kKfaMaxStringBytes, "user string");
    // The ok test comes first so that text from a failed read is not examined. The fault points at
    // the start of the stored string, not at the bad byte within it.
    if (r.ok() && !KfaIsUtf8(*v.String)) r.FailAt(text_at, "user string is not UTF-8");
  }
  if (r.ok() && ((v.IsRect && !v.Rect) || (v.IsPoint && !v.Point) || (v.IsString && !v.String)))
    r.FailAt(at, "user data flag without its field");
}

void KfaReadValue(KfaByteReader& r, KfSoundKeyValue& v, int32_t) {
  // Accepts any combination of the three lowest bits.
  v.Flags = static_cast<KfSoundKeyFlags>(r.I32In(0, 7, "sound flags"));
  v.SoundId = r.U8();
  v.NoteOn = r.U8();
  v.Volume = r.U8();
  v.LoopNum = r.U8();
  v.UserData = r.U32();
}

void KfaReadValue(KfaByteReader& r, KfPoint& v, int32_t int_bound) {
  v.X = ReadBoundedInt(r, int_bound, "point");
  v.Y = ReadBoundedInt(r, int_bound, "point");
}

// Decodes each sequence to its code point and checks the result. An empty string passes.
bool KfaIsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 gives 2, while a stray continuation byte
    // such as 0x80 matches no pattern and gives 0.
    size_t len = c < 0x80           ? 1
                 : (c >> 5) == 0x6  ? 2
                 : (c >> 4) == 0xE  ? 3
                 : (c >> 3) == 0x1E ? 4
                                    : 0;
    if (len == 0 || i + len > s.size()) return false;
    // The mask drops the length bits, leaving 0x1F, 0x0F or 0x07 for lengths 2 to 4. For C3 A9
    // this gives 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80, for example, decodes to 0, below the two-byte minimum of 0x80, and is refused.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

namespace {

// The colour bytes of a blend (R, G, B, A a colour) and what stands before byte i when it is
// written as a change: the same byte of the previous value, zero past its colours.
uint8_t ChannelOf(const KfColorBlendKeyValue& v, size_t i) {
  if (i / 4 >= v.Colors.size()) return 0;
  const KfColorRef& c = v.Colors[i / 4];
  switch (i % 4) {
    case 0:
      return c.R;
    case 1:
      return c.G;
    case 2:
      return c.B;
    default:
      return c.A;
  }
}

int32_t CoordOf(const KfVertexKeyValue& v, size_t i) {
  if (i / 2 >= v.Vertices.size()) return 0;
  const KfPoint& p = v.Vertices[i / 2];
  return i % 2 == 0 ? p.X : p.Y;
}

uint32_t LoadNarrow(const uint8_t* p, uint32_t width) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < width; ++i) v |= uint32_t{p[i]} << (8 * i);
  return v;
}

// The corners of v from their changes at p, W bytes each (X then Y of every corner), on prev's
// corners (zero past them), checked in one sweep; false when one is outside [lo, hi], for the
// caller to go over them again for the first one.
template <uint32_t W>
bool DecodeCorners(const uint8_t* p, const KfVertexKeyValue& prev, KfVertexKeyValue& v, int32_t lo,
                   int32_t hi) {
  const size_t n = v.Vertices.size();
  const size_t kept = std::min(n, prev.Vertices.size());
  bool inside = true;
  for (size_t c = 0; c < n; ++c, p += 2 * W) {
    const uint32_t wasX = c < kept ? static_cast<uint32_t>(prev.Vertices[c].X) : 0;
    const uint32_t wasY = c < kept ? static_cast<uint32_t>(prev.Vertices[c].Y) : 0;
    const auto x =
        static_cast<int32_t>(wasX + static_cast<uint32_t>(KfaUnZigZag(LoadNarrow(p, W))));
    const auto y =
        static_cast<int32_t>(wasY + static_cast<uint32_t>(KfaUnZigZag(LoadNarrow(p + W, W))));
    inside &= x >= lo && x <= hi && y >= lo && y <= hi;
    KfPoint& point = v.Vertices[c];
    point.X = x;
    point.Y = y;
  }
  return inside;
}
}  // namespace

// A colour blend: u8 1 when target, operation and colour count are those of prev, else u8 0 and
// varints target, operation, count; then a bit mask of the colour bytes that differ from prev's
// (byte i of the colours is bit i % 8 of mask byte i / 8) and those bytes.
void KfaWriteObject(KfaByteWriter& w, const KfColorBlendKeyValue& prev,
                    const KfColorBlendKeyValue& v) {
  const bool same = v.Target == prev.Target && v.Operation == prev.Operation &&
                    v.Colors.size() == prev.Colors.size();
  w.Bool(same);
  if (!same) {
    w.Varint(static_cast<uint32_t>(v.Target));
    w.Varint(static_cast<uint32_t>(v.Operation));
    w.Varint(static_cast<uint32_t>(v.Colors.size()));
  }
  const size_t n = 4 * v.Colors.size();
  std::vector<uint8_t> mask((n + 7) / 8, 0), changed;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = ChannelOf(v, i);
    if (b == ChannelOf(prev, i)) continue;
    mask[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    changed.push_back(b);
  }
  w.Bytes(mask.data(), mask.size());
  w.Bytes(changed.data(), changed.size());
}

// Corner offsets: varint count, u8 width (1 to 4), then for every coordinate (X, Y of each
// corner) the zigzag form of its change from prev's (zero past prev's corners) in width bytes.
void KfaWriteObject(KfaByteWriter& w, const KfVertexKeyValue& prev, const KfVertexKeyValue& v) {
  const size_t n = 2 * v.Vertices.size();
  uint32_t width = 1;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t d =
        static_cast<uint32_t>(CoordOf(v, i)) - static_cast<uint32_t>(CoordOf(prev, i));
    width = std::max(width, KfaWidthOf(KfaZigZag(static_cast<int32_t>(d))));
  }
  w.Varint(static_cast<uint32_t>(v.Vertices.size()));
  w.U8(static_cast<uint8_t>(width));
  for (size_t i = 0; i < n; ++i) {
    const uint32_t d =
        static_cast<uint32_t>(CoordOf(v, i)) - static_cast<uint32_t>(CoordOf(prev, i));
    w.Narrow(KfaZigZag(static_cast<int32_t>(d)), width);
  }
}

namespace {

// An unsigned varint below limit; what names the field in the error.
uint32_t VarintBelow(KfaByteReader& r, uint32_t limit, std::string_view what) {
  const size_t at = r.offset();
  const uint32_t v = r.Varint();
  if (r.ok() && v >= limit) {
    r.FailAt(at, std::string(what) + " " + std::to_string(v) + " out of range");
    return 0;
  }
  return v;
}

}  // namespace

void KfaReadObject(KfaByteReader& r, const KfColorBlendKeyValue& prev, KfColorBlendKeyValue& v,
                   int32_t) {
  size_t n = prev.Colors.size();
  if (r.Bool()) {
    v.Target = prev.Target;
    v.Operation = prev.Operation;
  } else {
    v.Target = static_cast<KfColorBlendTarget>(
        VarintBelow(r, static_cast<uint32_t>(KfColorBlendTarget::Num), "colour blend target"));
    v.Operation = static_cast<KfColorBlendOperation>(VarintBelow(
        r, static_cast<uint32_t>(KfColorBlendOperation::Num), "colour blend operation"));
    // Every colour takes at least its half byte of mask.
    const size_t at = r.offset();
    n = r.VarCount(0, kKfaMaxColors, "colour");
    if (r.ok() && n / 2 > r.remaining()) r.FailAt(r.size(), "truncated");
    const size_t needed = v.Target == KfColorBlendTarget::Vertex    ? 4
                          : v.Target == KfColorBlendTarget::Overall ? 1
                                                                    : 0;
    if (r.ok() && n < needed) {
      r.FailAt(at, "colour blend with " + std::to_string(n) + " colours");
      return;
    }
  }
  if (!r.ok()) return;
  const size_t mask_at = r.offset();
  const uint8_t* mask = r.Take((4 * n + 7) / 8);
  if (!mask) return;
  // An odd count leaves the high half of the last mask byte: it names no colour byte.
  if (n % 2 == 1 && (mask[n / 2] >> 4) != 0) {
    r.FailAt(mask_at + n / 2, "bad colour mask " + std::to_string(mask[n / 2]));
    return;
  }
  // Bits set in each half byte (no popcount instruction on every target).
  static constexpr uint8_t kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
  size_t changed = 0;
  for (size_t i = 0; i < (4 * n + 7) / 8; ++i)
    changed += kBits[mask[i] & 0xF] + kBits[mask[i] >> 4];
  const uint8_t* p = r.Take(changed);
  if (!p) return;
  v.Colors.resize(n);
  if (n <= 4) {
    // The usual blend of up to four colours: its bytes from prev's, then the changed ones.
    uint8_t bytes[16] = {};
    for (size_t c = 0; c < n && c < prev.Colors.size(); ++c) {
      const KfColorRef& was = prev.Colors[c];
      bytes[4 * c] = was.R;
      bytes[4 * c + 1] = was.G;
      bytes[4 * c + 2] = was.B;
      bytes[4 * c + 3] = was.A;
    }
    uint32_t bits = n > 0 ? mask[0] : 0;
    if (n > 2) bits |= uint32_t{mask[1]} << 8;
    for (; bits != 0; bits &= bits - 1) bytes[__builtin_ctz(bits)] = *p++;
    for (size_t c = 0; c < n; ++c) {
      KfColorRef& to = v.Colors[c];
      to.R = bytes[4 * c];
      to.G = bytes[4 * c + 1];
      to.B = bytes[4 * c + 2];
      to.A = bytes[4 * c + 3];
    }
    return;
  }
  static const KfColorRef kZero;
  for (size_t c = 0; c < n; ++c) {
    // The four bits of colour c: R, G, B, A from the lowest.
    const unsigned bits = (mask[c / 2] >> (4 * (c % 2))) & 0xFu;
    const KfColorRef& was = c < prev.Colors.size() ? prev.Colors[c] : kZero;
    KfColorRef& to = v.Colors[c];
    to.R = bits & 1 ? *p++ : was.R;
    to.G = bits & 2 ? *p++ : was.G;
    to.B = bits & 4 ? *p++ : was.B;
    to.A = bits & 8 ? *p++ : was.A;
  }
}

void KfaReadObject(KfaByteReader& r, const KfVertexKeyValue& prev, KfVertexKeyValue& v,
                   int32_t int_bound) {
  const size_t at = r.offset();
  const uint32_t n = r.VarCount(2, kKfaMaxVertices, "vertex");
  if (!r.ok()) return;
  if (n < 4) {
    r.FailAt(at, "vertex value with " + std::to_string(n) + " corners");
    return;
  }
  const size_t width_at = r.offset();
  const uint8_t width = r.U8();
  if (r.ok() && (width < 1 || width > 4)) {
    r.FailAt(width_at, "bad width " + std::to_string(width));
    return;
  }
  const size_t base = r.offset();
  const uint8_t* p = r.Take(size_t{2} * n * width);
  if (!p) return;
  v.Vertices.resize(n);
  const int32_t lo = int_bound == kKfaAnyInt ? INT32_MIN : -int_bound;
  bool inside = false;
  switch (width) {
    case 1:
      inside = DecodeCorners<1>(p, prev, v, lo, int_bound);
      break;
    case 2:
      inside = DecodeCorners<2>(p, prev, v, lo, int_bound);
      break;
    case 3:
      inside = DecodeCorners<3>(p, prev, v, lo, int_bound);
      break;
    default:
      inside = DecodeCorners<4>(p, prev, v, lo, int_bound);
      break;
  }
  if (inside) return;
  for (size_t i = 0; i < 2 * size_t{n}; ++i) {
    const uint32_t d = static_cast<uint32_t>(KfaUnZigZag(LoadNarrow(p + i * width, width)));
    const auto c = static_cast<int32_t>(static_cast<uint32_t>(CoordOf(prev, i)) + d);
    if (c < lo || c > int_bound) {
      r.FailAt(base + i * width, "point " + std::to_string(c) + " out of range");
      return;
    }
  }
}
