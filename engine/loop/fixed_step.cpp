#include "engine/loop/fixed_step.h"

#include <cmath>

namespace engine {

int FixedStep::Advance(double real_seconds) {
  if (real_seconds > 0) banked_ += real_seconds;
  const double early = frame_ * kEarly;
  int frames = 0;
  while (banked_ + early >= frame_ && frames < max_frames_) {
    banked_ -= frame_;
    ++frames;
  }
  if (banked_ + early >= frame_) {
    // A stall: what could not be caught up is dropped.
    double keep = std::fmod(banked_, frame_);
    dropped_ += banked_ - keep;
    banked_ = keep;
  }
  return frames;
}

}  // namespace engine
