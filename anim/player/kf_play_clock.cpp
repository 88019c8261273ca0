/*
 * Brings a fractional play frame back into its range and reports which whole frames are due for
 * their keys. CrossEnd settles turning, counting and finishing, and its result tells Land whether
 * to wrap, reflect or stop the frame. PassedFrames then packs the state both leave behind, so it
 * belongs after them.
 */
#include "anim/player/kf_play_clock.h"

#include <algorithm>
#include <cmath>

void KfPlayClock::SetPlayDirection(KfAnimePlayDirection dir, bool keepFrame) {
  const float frame = _animeFrame;
  _playDirection = dir;
  ResetAnimationStatus();
  // The reset has moved the frame to an end of the range; the count, trip and due keys stay
  // restarted.
  if (keepFrame) _animeFrame = frame;
}

void KfPlayClock::ResetAnimationStatus() {
  if (_playDirection == KfAnimePlayDirection::Reverse ||
      _playDirection == KfAnimePlayDirection::ReverseRoundTrip) {
    _currentStepSign = _prevStepSign = -1;
    _animeFrame = static_cast<float>(_endAnimeFrame);
  } else {
    _currentStepSign = _prevStepSign = 1;
    _animeFrame = static_cast<float>(_startAnimeFrame);
  }
  _currentPlayCount = 0;
  _returnTrip = false;
  _prevFrame = -1;
  _keysDue = KfPassedFrames::Since::Reset;
  _crossing = KfCrossing::None;
  ++_resetSerial;
  // Both ends count: 0 to 9 gives 10.
  _playFrameLength = _endAnimeFrame - _startAnimeFrame + 1;
}

void KfPlayClock::Clear() {
  _isFinished = _isPlaying = false;
  PlayCount = 0;
  Speed = 1;
  _playDirection = _prevPlayDirection = KfAnimePlayDirection::Forward;
  ResetAnimationStatus();
  _startAnimeFrame = _endAnimeFrame = _playFrameLength = 0;
}

void KfPlayClock::ClampIntoRange() {
  _animeFrame = std::max(static_cast<float>(_startAnimeFrame),
                         std::min(_animeFrame, static_cast<float>(_endAnimeFrame)));
}

KfPlayClock::Crossed KfPlayClock::CrossEnd() {
  Crossed c;
  c.end = true;
  bool count = true;
  if (IsRoundTrip()) {
    // Keeps the direction from before the turn, where the scan in PassedFrames has to begin.
    _prevStepSign = _currentStepSign;
    _currentStepSign = -_currentStepSign;
    c.bounce = true;
    // The first half of a round trip is not a play; the way back completes it.
    count = _returnTrip;
    _returnTrip = !_returnTrip;
  } else if (_returnTrip) {
    count = false;
  }
  if (count && PlayCount != 0) {
    ++_currentPlayCount;
    // With PlayCount 1, a round trip's first end goes uncounted and the second finishes it.
    if (_currentPlayCount >= PlayCount) {
      _isPlaying = false;
      _isFinished = true;
      c.finished = c.bounce = true;
    }
  }
  return c;
}

void KfPlayClock::Land(Crossed crossed) {
  if (!crossed.end) return;
  const float start = static_cast<float>(_startAnimeFrame);
  const float end = static_cast<float>(_endAnimeFrame);
  const bool below = _animeFrame < start;
  const bool past = !below && KfFrameIndex(_animeFrame) > _endAnimeFrame;
  if (!below && !past) return;
  const float length = static_cast<float>(_playFrameLength);
  float o = 0;
  // Overshoot past the end is measured from end + 1. In range 0 to 9, frame 10.25 gives o = 0.25:
  // a wrap lands on 0.25, a round trip on 8.75.
  if (length > 0)
    o = below ? -std::fmod(_animeFrame - start, length) : std::fmod(_animeFrame - 1 - end, length);
  // The negated test also turns NaN into 0.
  if (!(o > 0)) o = 0;
  const bool bounce = crossed.bounce;
  _crossing = !bounce ? KfCrossing::Wrap : below ? KfCrossing::AtStart : KfCrossing::AtEnd;
  if (bounce && IsRoundTrip())
    _animeFrame = below ? start + o : end - o;
  else if (bounce)
    _animeFrame = below ? start : end;
  else
    _animeFrame = below ? (end + 1) - o : start + o;
}

KfPassedFrames KfPlayClock::PassedFrames() const {
  KfPassedFrames p;
  p.since = _keysDue;
  p.from = KfFrameIndex(_prevFrame);
  p.to = KfFrameIndex(_animeFrame);
  p.first = _startAnimeFrame;
  p.last = _endAnimeFrame;
  // A negative Speed plays against the step sign, so the scan is reversed too.
  p.step = Speed > 0 ? _prevStepSign : -_prevStepSign;
  p.roundTrip = IsRoundTrip();
  p.crossing = _crossing;
  return p;
}
