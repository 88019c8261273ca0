// Encoding of curves and key values in .kfa assets (layout in kfa_format.h).
#pragma once

#include <cstdint>
#include <optional>

#include "anim/io/kfa_bytes.h"
#include "anim/model/kf_curve.h"
#include "anim/model/kf_key_values.h"

// A key's curve in one byte when its parameters are all zero or those of the previous key's
// curve (prev; absent for the first key).
void KfaWriteCurve(KfaByteWriter& w, const std::optional<KfCurveParams>& curve,
                   const std::optional<KfCurveParams>* prev);
void KfaWriteValue(KfaByteWriter& w, bool v);
void KfaWriteValue(KfaByteWriter& w, int32_t v);
void KfaWriteValue(KfaByteWriter& w, float v);
void KfaWriteValue(KfaByteWriter& w, const KfColorBlendKeyValue& v);
void KfaWriteValue(KfaByteWriter& w, const KfPaletteKeyValue& v);
void KfaWriteValue(KfaByteWriter& w, const KfVertexKeyValue& v);
void KfaWriteValue(KfaByteWriter& w, const KfUserDataKeyValue& v);
void KfaWriteValue(KfaByteWriter& w, const KfSoundKeyValue& v);
void KfaWriteValue(KfaByteWriter& w, const KfPoint& v);

// No bound on plain integers.
inline constexpr int32_t kKfaAnyInt = INT32_MAX;

// Each reader validates what it reads and records the first fault in r. int_bound limits
// plain integers and point coordinates to [-int_bound, int_bound] (kKfaAnyInt: no limit).
// Reads a key's curve into curve (absent when the key has none or on a fault); prev is the
// previous key's curve, null for the first key.
void KfaReadCurve(KfaByteReader& r, std::optional<KfCurveParams>& curve,
                  const std::optional<KfCurveParams>* prev);
void KfaReadValue(KfaByteReader& r, bool& v, int32_t int_bound);
void KfaReadValue(KfaByteReader& r, int32_t& v, int32_t int_bound);
void KfaReadValue(KfaByteReader& r, float& v, int32_t int_bound);
// A colour blend with target Overall needs one colour, with target Vertex four.
void KfaReadValue(KfaByteReader& r, KfColorBlendKeyValue& v, int32_t int_bound);
void KfaReadValue(KfaByteReader& r, KfPaletteKeyValue& v, int32_t int_bound);
// A vertex value needs its four corners.
void KfaReadValue(KfaByteReader& r, KfVertexKeyValue& v, int32_t int_bound);
// A set Is... flag needs its field.
void KfaReadValue(KfaByteReader& r, KfUserDataKeyValue& v, int32_t int_bound);
void KfaReadValue(KfaByteReader& r, KfSoundKeyValue& v, int32_t int_bound);
void KfaReadValue(KfaByteReader& r, KfPoint& v, int32_t int_bound);

// Structured values written as what changed since prev, the previous value of the same chain
// (a key's previous key, a frame's previous frame of its own; a default value at the start):
// colour blends and corner offsets, the values interpolated frame by frame. The other kinds
// are written whole, as KfaWriteValue writes them.
void KfaWriteObject(KfaByteWriter& w, const KfColorBlendKeyValue& prev,
                    const KfColorBlendKeyValue& v);
void KfaWriteObject(KfaByteWriter& w, const KfVertexKeyValue& prev, const KfVertexKeyValue& v);
template <class T>
void KfaWriteObject(KfaByteWriter& w, const T&, const T& v) {
  KfaWriteValue(w, v);
}
// Reads what KfaWriteObject wrote, with the checks of KfaReadValue.
void KfaReadObject(KfaByteReader& r, const KfColorBlendKeyValue& prev, KfColorBlendKeyValue& v,
                   int32_t int_bound);
void KfaReadObject(KfaByteReader& r, const KfVertexKeyValue& prev, KfVertexKeyValue& v,
                   int32_t int_bound);
template <class T>
void KfaReadObject(KfaByteReader& r, const T&, T& v, int32_t int_bound) {
  KfaReadValue(r, v, int_bound);
}

// True when s is well-formed UTF-8.
bool KfaIsUtf8(std::string_view s);
