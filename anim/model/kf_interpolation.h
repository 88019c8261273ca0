// Curve formulas and number interpolation, all in single precision. Stateless.
#pragma once

#include <cstdint>

#include "anim/model/kf_curve.h"
#include "anim/model/kf_value.h"

class KfKeyFrameInterface;

struct KfInterpolation {
  // (end - start) * cur + start.
  static float Linear(float cur, float start, float end);
  // istart + (iend - istart) * cur in float, truncated toward zero.
  static int32_t Linear(float cur, int32_t istart, int32_t iend);
  // Cubic Hermite; the slopes are fSParamV - fStartV and fEParamV - fEndV.
  static float Hermite(float fTime, float fStartV, float fEndV, float fSParamV, float fEParamV);
  static int32_t Hermite(float fTime, int32_t fStartV, int32_t fEndV, float fSParamV,
                         float fEParamV);
  // Cubic Bezier through (fStartT, fStartV) and (fEndT, fEndV), control points offset by the
  // params; solved for time by a fixed 8-step bisection (every call costs the same).
  static float Bezier(float fTime, float fStartT, float fStartV, float fEndT, float fEndV,
                      float fSParamT, float fSParamV, float fEParamT, float fEParamV);

  // Number interpolation chosen by curve.Type; None or an unknown type gives the start value.
  // Byte kind: colour channels and the palette block.
  static float Interpolate(const KfCurveParams& curve, float time, uint8_t startValue,
                           uint8_t endValue, int32_t startTime, int32_t endTime);
  // Float kind: the palette flag as 0 or 1, the vertex rate.
  static float Interpolate(const KfCurveParams& curve, float time, float startValue, float endValue,
                           int32_t startTime, int32_t endTime);
  // Type-erased plain values (bool as 1 or 0). Raises KfTypeError for a structured value.
  static float Interpolate(const KfCurveParams& curve, float time, const KfValue& startValue,
                           const KfValue& endValue, int32_t startTime, int32_t endTime);
  // Integer kind: the float result truncated toward zero.
  static int32_t Interpolate(const KfCurveParams& curve, float time, int32_t startValue,
                             int32_t endValue, int32_t startTime, int32_t endTime);

  // The value at frame time between two consecutive keys of one attribute. Only prevKey's
  // curve counts; a curve of type None (or no curve) gives prevKey's value itself. The result
  // is a new value object for structured values, else a float. Raises KfTypeError when the
  // keys' values cannot be interpolated together.
  static KfValue InterpolateKeyValue(const KfKeyFrameInterface& prevKey,
                                     const KfKeyFrameInterface& nextKey, int32_t time);
};

// float -> int32 truncated toward zero; NaN and out-of-range give INT32_MIN, as the x86
// conversion does.
int32_t KfTruncToInt(float f);
// Truncated toward zero, only the low 8 bits kept (256.7 -> 0, -1.2 -> 255).
uint8_t KfTruncToByte(float f);
