/*
 * Mixes notes into a buffer exactly one loop long, wrapping tails past the end round to the start
 * so the repeat has no seam. Notes go to a dry bus and optionally to an echo bus, which Finish
 * adds back as delayed copies before setting the peak. The loop must be at least one frame long,
 * since positions are taken modulo its length.
 */
#include "tools/artgen/sound/music_loop.h"

#include <cmath>

#include "tools/artgen/sound/synth_dsp.h"

namespace artgen::sound {

LoopMix::LoopMix(int rate, double bpm, double beats) : rate_(rate), bpm_(bpm) {
  auto frames = static_cast<std::size_t>(std::lround(beats * 60.0 / bpm * rate));
  dry_.assign(frames, 0.0f);
  send_.assign(frames, 0.0f);
}

void LoopMix::MixInto(std::vector<float>& bus, const std::vector<float>& sound,
                      std::size_t start) const {
  const std::size_t n = bus.size();
  for (std::size_t i = 0; i < sound.size(); ++i) bus[(start + i) % n] += sound[i];
}

void LoopMix::Add(Instrument instrument, const Note& note, double level, bool echo) {
  const double spb = secondsPerBeat();
  // The hit counter changes the seed per note, so repeated drums differ while the same sequence of
  // calls gives the same result.
  std::vector<float> sound = RenderNote(instrument, NoteHz(note.midi), note.beats * spb, rate_,
                                        0x51ed27u + 7919u * ++hits_);
  for (float& s : sound) s *= static_cast<float>(level);
  auto start = static_cast<std::size_t>(std::lround(note.beat * spb * rate_));
  MixInto(dry_, sound, start);
  if (echo) MixInto(send_, sound, start);
}

void LoopMix::SetEcho(double delay_beats, double feedback, int taps) {
  echo_delay_beats_ = delay_beats;
  echo_feedback_ = feedback;
  echo_taps_ = taps;
}

std::vector<float> LoopMix::Finish(double peak) const {
  std::vector<float> out = dry_;
  const std::size_t n = out.size();
  auto delay = static_cast<std::size_t>(std::lround(echo_delay_beats_ * secondsPerBeat() * rate_));
  double gain = 1.0;
  for (int tap = 1; tap <= echo_taps_; ++tap) {
    gain *= echo_feedback_;
    std::size_t shift = (delay * static_cast<std::size_t>(tap)) % n;
    // Taps read the untouched echo bus, not the growing output, so with feedback 0.5 they come in
    // at 0.5, 0.25 and 0.125.
    for (std::size_t i = 0; i < n; ++i) out[(i + shift) % n] += static_cast<float>(gain * send_[i]);
  }
  NormalizePeak(out, peak);
  return out;
}

}  // namespace artgen::sound
