#include "anim/player/kf_passed_frames.h"

#include <algorithm>

bool KfPassedFrames::PassedBackTo(int32_t frame) const {
  switch (crossing) {
    case KfCrossing::Wrap:
      return true;  // a whole length went by
    case KfCrossing::AtStart:
      return frame != first || (roundTrip && first == last);
    case KfCrossing::AtEnd:
      return frame != last || (roundTrip && first == last);
    case KfCrossing::None:
      break;
  }
  return false;
}

KfPassedFrames::Iterator::Iterator(const KfPassedFrames& p) : p_(p) {
  switch (p.since) {
    case Since::Nothing:
      return;
    case Since::Reset:
      // Nothing was shown before: only the frame now shown is passed.
      frame_ = p.to;
      done_ = !InRange(p.to);
      return;
    case Since::Advance:
      break;
  }
  if (p.from == p.to && !p.PassedBackTo(p.to)) return;
  frame_ = p.from;
  step_ = p.step;
  // The range as it stands: a range written directly has not been measured by a reset.
  left_ = std::max<int64_t>(1, static_cast<int64_t>(p.last) - p.first + 1);
  done_ = false;
  Next();
}

void KfPassedFrames::Iterator::Next() {
  while (left_ > 0 && !reachedTo_) {
    --left_;
    frame_ = Step(frame_);
    reachedTo_ = frame_ == p_.to;
    if (InRange(frame_)) return;
  }
  done_ = true;
}

int32_t KfPassedFrames::Iterator::Step(int32_t frame) {
  // In 64 bits: frames written directly may lie at the ends of the int32 range.
  const int64_t first = p_.first, last = p_.last;
  const int64_t next = static_cast<int64_t>(frame) + step_;
  if (next > last) {
    if (!p_.roundTrip) return p_.first;
    step_ = -step_;
    // A one-frame range turns on its one frame.
    return last - 1 < std::max<int64_t>(first, 0) ? p_.last : p_.last - 1;
  }
  if (next < first) {
    if (!p_.roundTrip) return p_.last;
    step_ = -step_;
    return first + 1 > last ? p_.first : p_.first + 1;
  }
  return static_cast<int32_t>(next);
}
