// The frames whose keys a sprite's next update fires: given where the play clock was before
// its last advance and where it is now, the whole frames it passed on the way, in playing
// order, over a wrap or a turn at either end of the play range, at most one length of the
// range. A plain value with a lazy iterator; it reads nothing but its fields.
//
//   for (int32_t frame : passed) ...   // each frame inside the range, once
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

// How the last advance came back into the play range: it did not leave it, it wrapped round,
// or it turned (or stopped) at the start or the end.
enum class KfCrossing : uint8_t { None, Wrap, AtStart, AtEnd };

struct KfPassedFrames {
  // Since when frames count as passed: nothing is due (the keys were fired), a reset (only
  // the frame shown is passed: nothing was shown before), or an advance from `from` to `to`.
  enum class Since : uint8_t { Nothing, Reset, Advance };

  Since since = Since::Nothing;
  int32_t from = 0;  // the whole frame before the advance
  int32_t to = 0;    // the whole frame shown now
  // The play range, both ends included. Frames outside it are never passed.
  int32_t first = 0, last = 0;
  // The way the first step goes: +1 upwards, -1 downwards. A turn reverses it.
  int32_t step = 1;
  // The range is played there and back: an end turns the scan instead of wrapping it.
  bool roundTrip = false;
  KfCrossing crossing = KfCrossing::None;

  class Iterator;

  Iterator begin() const;
  std::default_sentinel_t end() const { return {}; }

  // Whether an advance that came back to the whole frame it left from passed frames on the
  // way: after a wrap, or after a turn that left that frame (a turn in a one-frame range
  // passes its one frame again). A turn at the frame itself, or a stop there, passes nothing.
  bool PassedBackTo(int32_t frame) const;
};

class KfPassedFrames::Iterator {
 public:
  using value_type = int32_t;
  using difference_type = std::ptrdiff_t;
  Iterator() = default;
  int32_t operator*() const { return frame_; }
  Iterator& operator++() {
    Next();
    return *this;
  }
  void operator++(int) { Next(); }
  bool operator==(std::default_sentinel_t) const { return done_; }

 private:
  friend struct KfPassedFrames;
  explicit Iterator(const KfPassedFrames& p);
  // Steps on to the next frame inside the range, or ends.
  void Next();
  // The frame after frame in playing order; turns the step at an end of a round trip.
  int32_t Step(int32_t frame);
  bool InRange(int32_t frame) const { return frame >= p_.first && frame <= p_.last; }

  KfPassedFrames p_;
  int32_t frame_ = 0;
  int32_t step_ = 1;
  int64_t left_ = 0;  // steps still allowed
  bool reachedTo_ = false;
  bool done_ = true;
};

inline KfPassedFrames::Iterator KfPassedFrames::begin() const {
  return Iterator(*this);
}
