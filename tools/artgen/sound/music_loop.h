// Mixes notes into a loop of fixed length. A note that rings past the loop's end carries on
// from its start, and so does the echo, so the loop repeats without a seam.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/artgen/sound/instruments.h"
#include "tools/artgen/sound/music_notation.h"

namespace artgen::sound {

class LoopMix {
 public:
  // A loop of `beats` beats at `bpm` beats per minute.
  LoopMix(int rate, double bpm, double beats);

  int rate() const { return rate_; }
  double secondsPerBeat() const { return 60.0 / bpm_; }

  // Adds the note at `level`; with `echo` it also feeds the echo.
  void Add(Instrument instrument, const Note& note, double level, bool echo = false);

  // Echo taps `delay_beats` apart, each `feedback` times the one before.
  void SetEcho(double delay_beats, double feedback, int taps);

  // The mixed loop, scaled so its peak is `peak`.
  std::vector<float> Finish(double peak) const;

 private:
  void MixInto(std::vector<float>& bus, const std::vector<float>& sound, std::size_t start) const;

  int rate_;
  double bpm_;
  std::vector<float> dry_;
  std::vector<float> send_;
  double echo_delay_beats_ = 0.75;
  double echo_feedback_ = 0.3;
  int echo_taps_ = 0;
  std::uint32_t hits_ = 0;
};

}  // namespace artgen::sound
