/*
 * Fills, scales and prints the small records from which structured key values are built. A
 * type-erased call reaches the typed Interpolate methods here through KfInterpolatableOf, which
 * first checks that both operands are of the record's class. They then overwrite the receiver
 * field by field and return it, so results can be chained.
 */
#include "anim/model/kf_value_records.h"

#include "anim/model/kf_interpolation.h"

namespace {

template <class T>
std::vector<T> MakeArray(int32_t num) {
  // The sign is tested before the cast, since -1 as a size_t would ask for a huge array.
  return num > 0 ? std::vector<T>(static_cast<size_t>(num)) : std::vector<T>();
}

}  // namespace

// --- KfColorRef ---

std::vector<KfColorRef> KfColorRef::CreateArray(int32_t num) {
  return MakeArray<KfColorRef>(num);
}

KfColorRef& KfColorRef::Interpolate(const KfCurveParams& curve, float time, const KfColorRef& start,
                                    const KfColorRef& end, int32_t startTime, int32_t endTime) {
  auto channel = [&](uint8_t s, uint8_t e) {
    // A curve that overshoots wraps instead of stopping at 255: 260 is stored as 4.
    return KfTruncToByte(KfInterpolation::Interpolate(curve, time, s, e, startTime, endTime));
  };
  // Each field is written after its own inputs are read, so the receiver may also be start or end.
  R = channel(start.R, end.R);
  G = channel(start.G, end.G);
  B = channel(start.B, end.B);
  A = channel(start.A, end.A);
  return *this;
}

std::string KfColorRef::ToString() const {
  return "R: " + std::to_string(R) + ", G: " + std::to_string(G) + ", B: " + std::to_string(B) +
         ", A: " + std::to_string(A);
}

// --- KfPoint ---

std::vector<KfPoint> KfPoint::CreateArray(int32_t num) {
  return MakeArray<KfPoint>(num);
}

void KfPoint::Scale(float s) {
  // With X = -3 and s = 0.5, -1.5 becomes -1, not -2.
  X = KfTruncToInt(static_cast<float>(X) * s);
  Y = KfTruncToInt(static_cast<float>(Y) * s);
}

KfPoint& KfPoint::Interpolate(const KfCurveParams& curve, float time, const KfPoint& start,
                              const KfPoint& end, int32_t startTime, int32_t endTime) {
  X = KfInterpolation::Interpolate(curve, time, start.X, end.X, startTime, endTime);
  Y = KfInterpolation::Interpolate(curve, time, start.Y, end.Y, startTime, endTime);
  return *this;
}

std::string KfPoint::ToString() const {
  return "X: " + std::to_string(X) + ", Y: " + std::to_string(Y);
}

// --- KfRect ---

std::vector<KfRect> KfRect::CreateArray(int32_t num) {
  return MakeArray<KfRect>(num);
}

KfRect& KfRect::Interpolate(const KfCurveParams& curve, float time, const KfRect& start,
                            const KfRect& end, int32_t startTime, int32_t endTime) {
  // The edges move independently and are not reordered: Left 10 with Right 4 gives a Width() of
  // -6.
  Left = KfInterpolation::Interpolate(curve, time, start.Left, end.Left, startTime, endTime);
  Top = KfInterpolation::Interpolate(curve, time, start.Top, end.Top, startTime, endTime);
  Right = KfInterpolation::Interpolate(curve, time, start.Right, end.Right, startTime, endTime);
  Bottom = KfInterpolation::Interpolate(curve, time, start.Bottom, end.Bottom, startTime, endTime);
  return *this;
}

std::string KfRect::ToString() const {
  return "Left: " + std::to_string(Left) + ", Top: " + std::to_string(Top) +
         ", Right: " + std::to_string(Right) + ", Bottom: " + std::to_string(Bottom);
}
