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

// The box of four corners given lane by lane (x, y and z of corners 0..3).
[[gnu::always_inline]] inline void MakeSliceBox(KfSliceBox& box, kf_slice_box::F4 xs,
                                                kf_slice_box::F4 ys, kf_slice_box::F4 zs) {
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
  const F4 zodd = __builtin_shufflevector(zs, zs, 1, 1, 3, 3);  // z1 z1 z3 z3
  const F4 zlo = Lower(zs, zodd), zhi = Higher(zs, zodd);       // lanes 0 and 2: pairs 01 and 23
  box.z[0] = zlo[0] < zlo[2] ? zlo[0] : zlo[2];
  box.z[1] = zhi[0] > zhi[2] ? zhi[0] : zhi[2];
  // Not a number when any coordinate is one (or when infinities meet, which costs only a scan).
  F4 sum = xs + ys + zs;
  sum += __builtin_shufflevector(sum, sum, 2, 3, 0, 1);
  sum += __builtin_shufflevector(sum, sum, 1, 0, 3, 2);
  box.sum = sum[0];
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

// The box of all the slices in order into lo and hi; false (lo and hi unset) when there are
// none or one is unordered.
inline bool FoldSliceBoxes(std::span<const KfSliceBox> boxes, engine::Vector3& lo,
                           engine::Vector3& hi) {
  using kf_slice_box::F4;
  if (boxes.empty()) return false;
  F4 xy;
  std::memcpy(&xy, boxes[0].xy, sizeof xy);
  float zlo = boxes[0].z[0], zhi = boxes[0].z[1];
  bool unordered = false;
  for (const KfSliceBox& b : boxes) {
    F4 next;
    std::memcpy(&next, b.xy, sizeof next);
    xy = __builtin_shufflevector(kf_slice_box::Lower(xy, next), kf_slice_box::Higher(xy, next), 0,
                                 1, 6, 7);
    zlo = zlo < b.z[0] ? zlo : b.z[0];
    zhi = zhi > b.z[1] ? zhi : b.z[1];
    unordered |= b.sum != b.sum;
  }
  if (unordered) return false;
  lo = engine::Vector3{xy[0], xy[1], zlo};
  hi = engine::Vector3{xy[2], xy[3], zhi};
  return true;
}
