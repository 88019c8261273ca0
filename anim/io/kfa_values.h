// Encoding of curves and key values in .kfa assets (layout in kfa_format.h).
#pragma once

#include <cstdint>
#include <optional>

#include "anim/io/kfa_bytes.h"
#include "anim/model/kf_curve.h"
#include "anim/model/kf_key_values.h"

void KfaWriteCurve(KfaByteWriter& w, const std::optional<KfCurveParams>& curve);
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
// Reads a key's curve into curve (absent when the key has none or on a fault).
void KfaReadCurve(KfaByteReader& r, std::optional<KfCurveParams>& curve);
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

// True when s is well-formed UTF-8.
bool KfaIsUtf8(std::string_view s);
