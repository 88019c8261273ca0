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
  // The smallest x, y and z, and the largest (the fourth lane repeats z), so that boxes fold
  // lane by lane.
  float lo[4] = {0, 0, 0, 0};
  float hi[4] = {0, 0, 0, 0};
  float sum = 0;  // not a number when a coordinate was not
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
  const F4 z = {depth[0], depth[1], depth[0], depth[1]};
  const F4 lower = __builtin_shufflevector(Lower(first, second), z, 0, 1, 4, 4);
  const F4 higher = __builtin_shufflevector(Higher(first, second), z, 2, 3, 5, 5);
  std::memcpy(box.lo, &lower, sizeof lower);
  std::memcpy(box.hi, &higher, sizeof higher);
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
  F4 lo, hi;
  float sum;
};

[[gnu::always_inline]] inline Fold Start(const KfSliceBox& b) {
  Fold f;
  std::memcpy(&f.lo, b.lo, sizeof f.lo);
  std::memcpy(&f.hi, b.hi, sizeof f.hi);
  f.sum = b.sum;
  return f;
}

// f with a later slice's box (or a later run's fold) taken in: on a tie the later wins. The
// sums add up to not a number when one is (or when infinities of both signs meet, which
// costs only a scan).
[[gnu::always_inline]] inline void Take(Fold& f, const Fold& later) {
  f.lo = Lower(f.lo, later.lo);
  f.hi = Higher(f.hi, later.hi);
  f.sum += later.sum;
}

[[gnu::always_inline]] inline void Take(Fold& f, const KfSliceBox& b) {
  Take(f, Start(b));
}

}  // namespace kf_slice_box

// The box of all the slices in order into lo and hi; false (lo and hi unset) when there are
// none or the fold is undecided (a value not a number, or infinities of both signs). Taking
// the smaller (or larger) with the later winning ties is associative, so the slices fold in
// four runs that follow each other, side by side (four chains of dependent steps instead of
// one), and the runs' folds then join in order.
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
    Take(f, f1);
    Take(f, f2);
    Take(f, f3);
  }
  if (f.sum != f.sum) return false;
  lo = engine::Vector3{f.lo[0], f.lo[1], f.lo[2]};
  hi = engine::Vector3{f.hi[0], f.hi[1], f.hi[2]};
  return true;
}
