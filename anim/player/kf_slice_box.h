// The box of each part's four vertices, made where the part writes them, so that the sprite
// hands its mesh the bounds of every vertex without scanning them again. Each box and the fold
// of all of them give what a scan of the vertices in order gives: the smallest and largest
// value per axis, and among equal ones the last (which tells -0 from 0). A value that is not a
// number leaves the fold undecided: a scan in order must then decide.
#pragma once

#include <cstring>
#include <span>

#include "engine/math/vector.h"

struct KfSliceBox {
  float xy[4] = {0, 0, 0, 0};  // smallest x, smallest y, largest x, largest y
  float z[2] = {0, 0};         // smallest z, largest z
  float sum = 0;               // of every coordinate: not a number when one was not
};

namespace kf_slice_box {

using F4 = float __attribute__((vector_size(16)));

// a < b ? a : b and a > b ? a : b lane by lane: on a tie the second (the later vertex) wins,
// as in Vector3::Min and Max.
[[gnu::always_inline]] inline F4 Lower(F4 a, F4 b) {
  return a < b ? a : b;
}
[[gnu::always_inline]] inline F4 Higher(F4 a, F4 b) {
  return a > b ? a : b;
}

}  // namespace kf_slice_box

// The depth of four corners, z[0..3] in order: its smallest and largest (among equal ones the
// last), the smallest not a number when one z is not. A part's corners keep their z through
// the per-frame transform, so a part makes it once with its corners.
inline void MakeDepthBox(const float* z, float* depth) {
  float lo = z[0], hi = z[0];
  bool unordered = false;
  for (int i = 0; i < 4; ++i) {
    lo = lo < z[i] ? lo : z[i];
    hi = hi > z[i] ? hi : z[i];
    unordered |= z[i] != z[i];
  }
  depth[0] = unordered ? __builtin_nanf("") : lo;
  depth[1] = hi;
}

// The box of four corners given lane by lane (x and y of corners 0..3) with the depth box of
// their z (MakeDepthBox).
[[gnu::always_inline]] inline void MakeSliceBox(KfSliceBox& box, kf_slice_box::F4 xs,
                                                kf_slice_box::F4 ys, const float* depth) {
  using kf_slice_box::F4;
  using kf_slice_box::Higher;
  using kf_slice_box::Lower;
  // Corners 0 with 1 and 2 with 3, then the two pairs in order.
  const F4 even = __builtin_shufflevector(xs, ys, 0, 2, 4, 6);  // x0 x2 y0 y2
  const F4 odd = __builtin_shufflevector(xs, ys, 1, 3, 5, 7);   // x1 x3 y1 y3
  const F4 lo = Lower(even, odd), hi = Higher(even, odd);
  const F4 first = __builtin_shufflevector(lo, hi, 0, 2, 4, 6);   // of corners 0 and 1
  const F4 second = __builtin_shufflevector(lo, hi, 1, 3, 5, 7);  // of corners 2 and 3
  const F4 xy = __builtin_shufflevector(Lower(first, second), Higher(first, second), 0, 1, 6, 7);
  std::memcpy(box.xy, &xy, sizeof xy);
  box.z[0] = depth[0];
  box.z[1] = depth[1];
  // Not a number when any coordinate is one (or when infinities meet, which costs only a scan).
  F4 sum = xs + ys;
  sum += __builtin_shufflevector(sum, sum, 2, 3, 0, 1);
  sum += __builtin_shufflevector(sum, sum, 1, 0, 3, 2);
  box.sum = sum[0] + depth[0];
}

// The box of four corners given lane by lane (x, y and z of corners 0..3).
inline void MakeSliceBox(KfSliceBox& box, kf_slice_box::F4 xs, kf_slice_box::F4 ys,
                         kf_slice_box::F4 zs) {
  float z[4], depth[2];
  std::memcpy(z, &zs, sizeof z);
  MakeDepthBox(z, depth);
  MakeSliceBox(box, xs, ys, depth);
}

// The box of four vertices as they stand.
inline void MakeSliceBox(KfSliceBox& box, const engine::Vector3* v) {
  kf_slice_box::F4 xs, ys, zs;
  for (int i = 0; i < 4; ++i) {
    xs[i] = v[i].x;
    ys[i] = v[i].y;
    zs[i] = v[i].z;
  }
  MakeSliceBox(box, xs, ys, zs);
}

namespace kf_slice_box {

// A box being folded, in the order its slices come.
struct Fold {
  F4 xy;
  float zlo, zhi;
  bool unordered;
};

[[gnu::always_inline]] inline Fold Start(const KfSliceBox& b) {
  Fold f;
  std::memcpy(&f.xy, b.xy, sizeof f.xy);
  f.zlo = b.z[0];
  f.zhi = b.z[1];
  f.unordered = b.sum != b.sum;
  return f;
}

// f with a later slice's box (or a later run's fold) taken in: on a tie the later wins.
[[gnu::always_inline]] inline void Take(Fold& f, F4 xy, float zlo, float zhi, bool unordered) {
  f.xy = __builtin_shufflevector(Lower(f.xy, xy), Higher(f.xy, xy), 0, 1, 6, 7);
  f.zlo = f.zlo < zlo ? f.zlo : zlo;
  f.zhi = f.zhi > zhi ? f.zhi : zhi;
  f.unordered |= unordered;
}

[[gnu::always_inline]] inline void Take(Fold& f, const KfSliceBox& b) {
  F4 xy;
  std::memcpy(&xy, b.xy, sizeof xy);
  Take(f, xy, b.z[0], b.z[1], b.sum != b.sum);
}

}  // namespace kf_slice_box

// The box of all the slices in order into lo and hi; false (lo and hi unset) when there are
// none or one is unordered. Taking the smaller (or larger) with the later winning ties is
// associative, so the slices fold in four runs that follow each other, side by side (four
// chains of dependent steps instead of one), and the runs' folds then join in order.
inline bool FoldSliceBoxes(std::span<const KfSliceBox> boxes, engine::Vector3& lo,
                           engine::Vector3& hi) {
  using kf_slice_box::Fold;
  using kf_slice_box::Start;
  using kf_slice_box::Take;
  const size_t n = boxes.size();
  if (n == 0) return false;
  const size_t q = n / 4;
  Fold f;
  if (q < 2) {
    f = Start(boxes[0]);
    for (size_t i = 1; i < n; ++i) Take(f, boxes[i]);
  } else {
    const KfSliceBox* b0 = boxes.data();
    const KfSliceBox *b1 = b0 + q, *b2 = b1 + q, *b3 = b2 + q;
    Fold f1 = Start(*b1), f2 = Start(*b2), f3 = Start(*b3);
    f = Start(*b0);
    for (size_t i = 1; i < q; ++i) {
      Take(f, b0[i]);
      Take(f1, b1[i]);
      Take(f2, b2[i]);
      Take(f3, b3[i]);
    }
    for (size_t i = q; i < n - 3 * q; ++i) Take(f3, b3[i]);  // the last run takes what is left
    Take(f, f1.xy, f1.zlo, f1.zhi, f1.unordered);
    Take(f, f2.xy, f2.zlo, f2.zhi, f2.unordered);
    Take(f, f3.xy, f3.zlo, f3.zhi, f3.unordered);
  }
  if (f.unordered) return false;
  lo = engine::Vector3{f.xy[0], f.xy[1], f.zlo};
  hi = engine::Vector3{f.xy[2], f.xy[3], f.zhi};
  return true;
}
