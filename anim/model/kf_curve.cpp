/*
 * Formats a curve as one line of labelled text, its kind first, then four parameters.
 */
#include "anim/model/kf_curve.h"

#include "anim/model/kf_value.h"

std::string KfCurveParams::ToString() const {
  return "Type: " + KfEnumText(Type) + ", StartT: " + KfFloatText(StartT) +
         ", StartV: " + KfFloatText(StartV) + ", EndT: " + KfFloatText(EndT) +
         ", EndV: " + KfFloatText(EndV);
}
