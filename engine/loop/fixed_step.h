// Real time paid out in world frames of a fixed duration, so the world steps exactly as the
// headless game does whatever the display's rate.
#pragma once

namespace engine {

class FixedStep {
 public:
  // frame: seconds per world frame (usually 1/60); max_frames: the most frames one display
  // frame may catch up (a longer stall is dropped, not replayed).
  FixedStep(double frame, int max_frames) : frame_(frame), max_frames_(max_frames) {}

  // Adds the real seconds since the last call; returns how many world frames to run now.
  // A display refresh that comes a little early still pays its frame (the debt is carried,
  // so no time is gained or lost), which keeps a 60 Hz display at one frame each.
  int Advance(double real_seconds);
  // Real seconds until the next world frame is due (0 when one is due now).
  double untilNext() const {
    double due = frame_ * (1 - kEarly);
    return banked_ >= due ? 0 : due - banked_;
  }
  // Real seconds dropped so far because a stall was longer than max_frames frames.
  double dropped() const { return dropped_; }
  double frame() const { return frame_; }

 private:
  // Within this share of a frame counts as due: display refreshes jitter around 1/60 s.
  static constexpr double kEarly = 0.05;
  double frame_;
  int max_frames_;
  double banked_ = 0;  // real time not yet paid out; may dip just below 0
  double dropped_ = 0;
};

}  // namespace engine
