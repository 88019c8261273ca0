/*
 * Turns type-erased key values into debug text or into floats for interpolation, testing the
 * variant's alternatives in turn.
 */
#include "anim/model/kf_value.h"

#include <cmath>

#include "engine/core/number_text.h"

std::string KfFloatText(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  return engine::ShortestFloatText(f);
}

std::string KfValueText(const KfValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  if (const int32_t* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) return KfFloatText(*f);
  // Only the object alternative is left here; a null pointer gives empty text.
  const KfObject& o = std::get<KfObject>(v);
  return o ? o->ToString() : std::string();
}

float KfValueToFloat(const KfValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b ? 1.0f : 0.0f;
  // Past 2^24 a float cannot hold every int: 16777217 becomes 16777216.
  if (const int32_t* i = std::get_if<int32_t>(&v)) return static_cast<float>(*i);
  if (const float* f = std::get_if<float>(&v)) return *f;
  throw KfTypeError("not a number: " + KfValueText(v));
}
