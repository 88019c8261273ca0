/*
 * Computes the value between two keys. InterpolateKeyValue takes whole keys: it reads the curve
 * from the earlier one, turns the frame into a fraction of the span, and either lets an object
 * value blend itself or hands both values to Interpolate. The byte, KfValue and integer overloads
 * of Interpolate all convert to float and end in the float one, which picks the formula by curve
 * type. Integer results are cut towards zero, not rounded.
 */
#include "anim/model/kf_interpolation.h"

#include <cmath>
#include <limits>

#include "anim/model/kf_key_frame.h"

// Converting an out-of-range float to an integer is undefined in C++, so such input gives the
// smallest int32 instead. The test is negated so that NaN, which fails every comparison, also
// lands there. The lower bound is the next float below -2^31, which lets -2^31 itself through.
int32_t KfTruncToInt(float f) {
  // Every float in this range truncates to a representable int32.
  if (!(f > -2147483904.0f && f < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(f);
}

// Wraps instead of clamping: 300.9 gives 44 and -1 gives 255. Going through int64 keeps the
// conversion defined for large values; NaN and anything beyond the limits give 0.
uint8_t KfTruncToByte(float f) {
  if (!(f > -9.2e18f && f < 9.2e18f)) return 0;
  return static_cast<uint8_t>(static_cast<int64_t>(f) & 0xFF);
}

float KfInterpolation::Linear(float cur, float start, float end) {
  return (end - start) * cur + start;
}

// Works in float, so integers beyond 2^24 may lose their low digits. From 10 to 5 at 0.5 the
// result is 7.5, returned as 7.
int32_t KfInterpolation::Linear(float cur, int32_t istart, int32_t iend) {
  const float s = static_cast<float>(istart);
  const float e = static_cast<float>(iend);
  return KfTruncToInt(s + (e - s) * cur);
}

// The four weights make the curve meet fStartV at 0 and fEndV at 1. Handles equal to their key
// values give zero slopes, hence an ease in and out: from 0 to 1 at time 0.25 the result is
// 0.15625.
float KfInterpolation::Hermite(float fTime, float fStartV, float fEndV, float fSParamV,
                               float fEParamV) {
  const float t = fTime;
  const float t2 = t * t;
  const float t3 = t2 * t;
  return (2.0f * t3 - 3.0f * t2 + 1.0f) * fStartV + (3.0f * t2 - 2.0f * t3) * fEndV +
         (t3 - 2.0f * t2 + t) * (fSParamV - fStartV) + (t3 - t2) * (fEParamV - fEndV);
}

int32_t KfInterpolation::Hermite(float fTime, int32_t fStartV, int32_t fEndV, float fSParamV,
                                 float fEParamV) {
  return KfTruncToInt(
      Hermite(fTime, static_cast<float>(fStartV), static_cast<float>(fEndV), fSParamV, fEParamV));
}

namespace {

float Cubic(float u, float p0, float p1, float p2, float p3) {
  const float r = 1.0f - u;
  return r * r * r * p0 + 3.0f * u * r * r * p1 + 3.0f * u * u * r * p2 + u * u * u * p3;
}

}  // namespace

// Time is itself a cubic in u, so the code first searches for the u whose time matches the target
// frame, then evaluates the value cubic there. The search relies on time rising with u; with
// handles that make it turn back, it settles on one of several possible crossings.
float KfInterpolation::Bezier(float fTime, float fStartT, float fStartV, float fEndT, float fEndV,
                              float fSParamT, float fSParamV, float fEParamT, float fEParamV) {
  const float x0 = fStartT, y0 = fStartV;
  const float x1 = fStartT + fSParamT, y1 = fStartV + fSParamV;
  const float x2 = fEndT + fEParamT, y2 = fEndV + fEParamV;
  const float x3 = fEndT, y3 = fEndV;
  const float target = fStartT + (fEndT - fStartT) * fTime;
  float u = 0.5f;
  float step = 0.5f;
  // Fixed bisection, no early exit: every call costs the same.
  for (int i = 0; i < 8; ++i) {
    const float x = Cubic(u, x0, x1, x2, x3);
    // Halved before use, so the first move is 0.25 and the eighth 1/512. u therefore stays between
    // 1/512 and 511/512, and a result at either end can differ slightly from the key's value.
    step *= 0.5f;
    if (x > target) {
      u -= step;
    } else {
      u += step;  // equal, smaller or not comparable (NaN)
    }
  }
  return Cubic(u, y0, y1, y2, y3);
}

// time is the fraction of the span, not a frame; startTime and endTime matter only to Bezier,
// whose handles are in frames.
float KfInterpolation::Interpolate(const KfCurveParams& curve, float time, float startValue,
                                   float endValue, int32_t startTime, int32_t endTime) {
  const float s = startValue;
  const float e = endValue;
  switch (curve.Type) {
    case KfInterpolationType::Linear:
      return Linear(time, s, e);
    case KfInterpolationType::Hermite:
      return Hermite(time, s, e, curve.StartV, curve.EndV);
    case KfInterpolationType::Bezier:
      return Bezier(time, static_cast<float>(startTime), s, static_cast<float>(endTime), e,
                    curve.StartT, curve.StartV, curve.EndT, curve.EndV);
    default:
      return s;
  }
}

float KfInterpolation::Interpolate(const KfCurveParams& curve, float time, uint8_t startValue,
                                   uint8_t endValue, int32_t startTime, int32_t endTime) {
  return Interpolate(curve, time, static_cast<float>(startValue), static_cast<float>(endValue),
                     startTime, endTime);
}

float KfInterpolation::Interpolate(const KfCurveParams& curve, float time,
                                   const KfValue& startValue, const KfValue& endValue,
                                   int32_t startTime, int32_t endTime) {
  return Interpolate(curve, time, KfValueToFloat(startValue), KfValueToFloat(endValue), startTime,
                     endTime);
}

int32_t KfInterpolation::Interpolate(const KfCurveParams& curve, float time, int32_t startValue,
                                     int32_t endValue, int32_t startTime, int32_t endTime) {
  return KfTruncToInt(Interpolate(curve, time, static_cast<float>(startValue),
                                  static_cast<float>(endValue), startTime, endTime));
}

KfValue KfInterpolation::InterpolateKeyValue(const KfKeyFrameInterface& prevKey,
                                             const KfKeyFrameInterface& nextKey, int32_t time) {
  const std::optional<KfCurveParams>& curve = prevKey.Curve();
  // Keys without a curve hold their value, like a curve of type None.
  if (!curve || curve->Type == KfInterpolationType::None) return prevKey.ObjectValue();
  const int32_t startTime = prevKey.Time();
  const int32_t endTime = nextKey.Time();
  float t = 0.0f;
  // Keys on the same frame or in reverse order keep t at 0, which avoids a division by zero.
  // Otherwise keys at 10 and 30 with time 15 give 0.25; t is not clamped, so a time outside the
  // span extrapolates.
  if (endTime > startTime) {
    t = static_cast<float>(time - startTime) / static_cast<float>(endTime - startTime);
  }
  const KfValue start = prevKey.ObjectValue();
  const KfValue end = nextKey.ObjectValue();
  if (const KfObject* so = std::get_if<KfObject>(&start)) {
    // A null object or one that cannot interpolate gives nullptr here and falls through to the
    // numeric path below.
    const auto* interpolatable = dynamic_cast<const KfInterpolatable*>(so->get());
    if (interpolatable) {
      const KfObject* eo = std::get_if<KfObject>(&end);
      // The end object is dereferenced next, so a plain or null end value has to raise the error
      // first.
      if (!eo || !*eo) throw KfTypeError("no value to interpolate to: " + KfValueText(end));
      return interpolatable->GetInterpolated(*curve, t, **so, **eo, startTime, endTime);
    }
  }
  return Interpolate(*curve, t, start, end, startTime, endTime);
}
