/*
 * Turns curves and key values into bytes and back, with a writer and a reader for each kind of
 * value that handle the same fields in the same order. Writers check nothing. Readers check as
 * they go and leave the fault and its offset in the byte reader instead of returning a status, so
 * a value may be half filled after a fault and the caller must ask the reader whether it is still
 * ok. Curves, colours and vertices are taken as one block and decoded from the raw bytes.
 */
#include "anim/io/kfa_values.h"

#include <cstring>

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

// An absent curve is just the false flag. A present one adds the type and four floats, the 20
// bytes KfaReadCurve takes in one go.
void KfaWriteCurve(KfaByteWriter& w, const std::optional<KfCurveParams>& curve) {
  w.Bool(curve.has_value());
  if (!curve) return;
  w.I32(static_cast<int32_t>(curve->Type));
  w.F32(curve->StartT);
  w.F32(curve->StartV);
  w.F32(curve->EndT);
  w.F32(curve->EndV);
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

void KfaReadCurve(KfaByteReader& r, std::optional<KfCurveParams>& curve) {
  // Clears what a reused key held, so every early return below leaves the curve absent.
  curve.reset();
  if (!r.Bool()) return;
  const size_t at = r.offset();
  const uint8_t* p = r.Take(20);
  if (!p) return;
  const auto type = static_cast<int32_t>(KfaLoadU32(p));
  uint32_t bits[4];
  bool finite = true;
  for (int i = 0; i < 4; ++i) {
    bits[i] = KfaLoadU32(p + 4 + 4 * i);
    finite &= IsFiniteBits(bits[i]);
  }
  // The type comes before the floats in the bytes, so it is judged first and the earliest fault is
  // the one reported.
  if (type < 0 || type >= static_cast<int32_t>(KfInterpolationType::Num)) {
    r.FailAt(at, "curve type " + std::to_string(type) + " out of range");
    return;
  }
  if (!finite) {
    // Finds the first bad float; the search ends because finite is false only if one exists. A bad
    // EndT is i = 2, reported at at + 12.
    int i = 0;
    while (IsFiniteBits(bits[i])) ++i;
    r.FailAt(at + 4 + 4 * static_cast<size_t>(i), "non-finite number");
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
