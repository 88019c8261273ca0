// The curve from a key to the next: its kind and four parameters.
#pragma once

#include <string>

#include "anim/model/kf_enums.h"

// Hermite reads StartV and EndV as handle values (slope = handle - key value). Bezier adds
// StartT/StartV to the start key's time and value and EndT/EndV to the end key's to form its
// two control points. Times are in frames, values in the attribute's own units.
struct KfCurveParams {
  KfInterpolationType Type = KfInterpolationType::None;
  float StartT = 0;
  float StartV = 0;
  float EndT = 0;
  float EndV = 0;

  bool IsNone() const { return Type == KfInterpolationType::None; }
  // Same type and exactly equal floats; a NaN never equals, so such a curve is unequal to itself.
  bool Equals(const KfCurveParams& r) const {
    return Type == r.Type && StartT == r.StartT && StartV == r.StartV && EndT == r.EndT &&
           EndV == r.EndV;
  }
  std::string ToString() const;
};
