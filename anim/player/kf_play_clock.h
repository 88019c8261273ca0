// The play clock of a sprite: the current frame, the play range, one of four play directions,
// round trips, the play count, and what the last advance crossed. A plain value that knows
// nothing of scenes, meshes or parts: the sprite owns one and forwards its public names to it.
//
// Advance works in two phases so that whoever owns the clock can run its end-of-play work
// between them: Advance moves the frame and, when it crossed an end of the range, turns round
// trips and counts the play; the owner then calls its callback when the play count was
// reached, and Land puts the frame back into the range from the state as it then stands.
#pragma once

#include <cstdint>

#include "anim/model/kf_enums.h"
#include "anim/player/kf_frame.h"
#include "anim/player/kf_passed_frames.h"

class KfPlayClock {
 public:
  // ---- Fields written directly ----
  // Current frame; parts show its integer part. Writable without checks.
  float _animeFrame = 0;
  // Play range, inclusive; writable without checks (the length is recomputed only by
  // ResetAnimationStatus).
  int32_t _startAnimeFrame = 0;
  int32_t _endAnimeFrame = 0;
  // Plays before stopping; 0 plays forever. A round trip counts one play per there-and-back.
  int32_t PlayCount = 0;
  // Frame-rate multiplier; negative plays against the direction.
  float Speed = 1;

  // ---- Playing ----
  // Resumes from the current frame and count.
  void Play() {
    _isPlaying = true;
    _isFinished = false;
  }
  void Pause() { _isPlaying = false; }
  // Neither playing nor finished.
  void Stop() { _isPlaying = _isFinished = false; }
  bool IsPlaying() const { return _isPlaying; }
  // The play count was reached.
  bool IsAnimationFinished() const { return _isFinished; }
  float AnimFrame() const { return _animeFrame; }
  float StartFrame() const { return static_cast<float>(_startAnimeFrame); }
  float EndFrame() const { return static_cast<float>(_endAnimeFrame); }
  bool IsLastFrame() const { return _animeFrame >= static_cast<float>(_endAnimeFrame); }
  KfAnimePlayDirection PlayDirection() const { return _playDirection; }
  // Sets the direction and resets the play status (rewinding to the range's start, or its
  // end in the reverse directions); keepFrame puts the current frame back afterwards.
  void SetPlayDirection(KfAnimePlayDirection dir, bool keepFrame = false);
  bool IsRoundTrip() const {
    return _playDirection == KfAnimePlayDirection::RoundTrip ||
           _playDirection == KfAnimePlayDirection::ReverseRoundTrip;
  }
  // Rewinds to the range's start (end in the reverse directions), clears the count and
  // measures the range's length. Playing and finished are kept.
  void ResetAnimationStatus();
  // The clock of a sprite without animation: stopped, forward, speed 1, no count, rewound
  // (to the start of the range it had), then range and length 0.
  void Clear();
  // Clamps the frame into the play range (outside play mode).
  void ClampIntoRange();

  // ---- Advancing ----
  // What an advance crossed, in one byte (cheap to return from every advance). bounce: the
  // frame lands on the end it crossed (or turns there) instead of wrapping.
  struct Crossed {
    bool end : 1 = false;       // an end of the range was crossed: Land is due
    bool finished : 1 = false;  // the crossing reached the play count: the end-of-play work is due
    bool bounce : 1 = false;
  };
  // Phase one: moves the frame by dt seconds at fps frames per second, times Speed, in the
  // current direction; nothing while stopped. When that leaves the range, a round trip turns,
  // the play is counted (the first half of a round trip is not a play) and reaching PlayCount
  // stops the clock.
  Crossed Advance(float dt, float fps) {
    if (!_isPlaying) return {};
    _prevFrame = _animeFrame;
    // The scan of the frames this advance passes starts in the direction it moves.
    _prevStepSign = _currentStepSign;
    _keysDue = KfPassedFrames::Since::Advance;
    _crossing = KfCrossing::None;
    _animeFrame += Speed * (dt * fps) * static_cast<float>(_currentStepSign);
    if (_animeFrame >= static_cast<float>(_startAnimeFrame) &&
        KfFrameIndex(_animeFrame) <= _endAnimeFrame)
      return {};
    return CrossEnd();
  }
  // Phase two, after a crossing: the frame back into the range by the overshoot (wrapped,
  // turned, or held at the end), from the range and direction as they now stand. A frame the
  // end-of-play work put back inside the range stays.
  void Land(Crossed crossed);

  // ---- Key scanning ----
  // The frames whose keys are due: none once fired, the frame shown after a reset, else the
  // frames the last advance passed.
  KfPassedFrames PassedFrames() const;
  // The due keys were fired.
  void KeysFired() { _keysDue = KfPassedFrames::Since::Nothing; }
  // The keys of the frame shown are due again (a new set of listeners is to hear them).
  void KeysOfFrameShownDue() { _keysDue = KfPassedFrames::Since::Reset; }

  // ---- Counters, for reading ----
  // The frame before the last advance; -1 after a reset.
  float prevFrame() const { return _prevFrame; }
  // The direction the key scan starts in, and the direction frames advance (+1 upwards).
  int32_t prevStepSign() const { return _prevStepSign; }
  int32_t currentStepSign() const { return _currentStepSign; }
  // The range's length as the last reset measured it.
  int32_t playFrameLength() const { return _playFrameLength; }
  // Plays counted since the last reset.
  int32_t currentPlayCount() const { return _currentPlayCount; }
  // In a round trip: on the way back.
  bool returnTrip() const { return _returnTrip; }
  KfCrossing crossing() const { return _crossing; }
  // Grows with every reset, so that a reset made during a step can be told from none.
  uint32_t resets() const { return _resetSerial; }

 private:
  // The part of phase one after an end was crossed.
  Crossed CrossEnd();

  KfAnimePlayDirection _playDirection = KfAnimePlayDirection::Forward;
  KfAnimePlayDirection _prevPlayDirection = KfAnimePlayDirection::Forward;
  bool _isPlaying = true;
  bool _isFinished = false;
  bool _returnTrip = false;
  KfPassedFrames::Since _keysDue = KfPassedFrames::Since::Reset;
  KfCrossing _crossing = KfCrossing::None;
  float _prevFrame = 0;          // frame before the last advance; -1 after a reset
  int32_t _prevStepSign = 0;     // direction for the key scan
  int32_t _currentStepSign = 1;  // +1 while frames advance upwards, -1 downwards
  int32_t _playFrameLength = 0;  // the range's length at the last reset
  int32_t _currentPlayCount = 0;
  uint32_t _resetSerial = 0;
};
