/*
 * Synthesizes single notes as mono float buffers, one small function per kind of voice, with
 * RenderNote choosing the function and its settings. Each voice sizes its buffer for the whole
 * sound, tail included, then computes an envelope and an oscillator or noise value per sample.
 * Oscillators and filters carry state from one sample to the next, so they are created per note
 * and advanced once per sample.
 */
#include "tools/artgen/sound/instruments.h"

#include <cmath>

#include "tools/artgen/sound/synth_dsp.h"

namespace artgen::sound {
namespace {

// The extra sample makes up for truncation and keeps the buffer non-empty at zero seconds. The
// length must not be negative.
std::vector<float> Blank(double seconds, int rate) {
  return std::vector<float>(static_cast<std::size_t>(seconds * rate) + 1, 0.0f);
}

// A tone with a held envelope: attack, decay to `sustain`, held, then released.
struct ToneShape {
  std::vector<double> harmonics;
  // Times are in seconds and sustain is a fraction of the peak. Decay is the time constant of an
  // exponential and a divisor, so it must be above zero.
  double attack, decay, sustain, release;
  double vibrato_depth;  // fraction of the pitch
  double vibrato_delay;  // seconds before the vibrato comes in
};

// The buffer runs for the held length plus the release. The phase is advanced by the current pitch
// at each sample, because computing it as pitch times time would make the wave jump whenever the
// vibrato moves the pitch.
std::vector<float> HeldTone(const ToneShape& shape, double hz, double seconds, int rate) {
  const double total = seconds + shape.release;
  std::vector<float> out = Blank(total, rate);
  Phase phase(rate);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    // The decay starts at exactly 1, where the attack ends, so the two join without a click. With
    // sustain 0.6, the level is about 0.75 one decay time later.
    double level =
        t < shape.attack
            ? FadeIn(t, shape.attack)
            : shape.sustain + (1.0 - shape.sustain) * std::exp(-(t - shape.attack) / shape.decay);
    // The release multiplies the current level, so a note let go early fades from wherever it is.
    if (t > seconds) level *= 1.0 - FadeIn(t - seconds, shape.release);
    // A depth of 0.004 bends a 440 Hz note by at most 1.76 Hz either way.
    double vib = shape.vibrato_depth * FadeIn(t - shape.vibrato_delay, 0.2) * Sine(5.2 * t);
    double f = hz * (1.0 + vib);
    out[i] = static_cast<float>(level * Harmonics(phase.Next(f), f, rate, shape.harmonics));
  }
  return out;
}

// A plucked tone that dies away by itself and is damped after the held length.
std::vector<float> PluckedTone(const std::vector<double>& harmonics, double hz, double seconds,
                               double decay, double damp, int rate) {
  std::vector<float> out = Blank(seconds + damp, rate);
  Rotor rotor(hz, rate);
  // The factor per sample that brings the level to 1/e after decay seconds; multiplying by it
  // avoids an exp call in the loop.
  const double fall = std::exp(-1.0 / (decay * rate));
  double level = 1.0;
  for (std::size_t i = 0; i < out.size(); ++i, rotor.Next()) {
    double t = static_cast<double>(i) / rate;
    // A 4 ms ramp avoids a click at the start. The level is left at 1 until the ramp ends, so the
    // decay continues from the top.
    double gain = t < 0.004 ? t / 0.004 : (level *= fall);
    if (t > seconds) gain *= 1.0 - FadeIn(t - seconds, damp);
    out[i] =
        static_cast<float>(gain * HarmonicsOf(rotor.sine(), rotor.cosine(), hz, rate, harmonics));
  }
  return out;
}

// Rings for a fixed 1.4 seconds, however long the written note is.
std::vector<float> Bell(double hz, int rate) {
  // Three partials, the higher ones dying away sooner; each decays by a fixed factor a sample.
  struct Partial {
    double ratio, level, decay;
  };
  static constexpr Partial kPartials[] = {{1.0, 1.0, 0.45}, {2.0, 0.35, 0.18}, {4.2, 0.12, 0.05}};
  std::vector<float> out = Blank(1.4, rate);
  const double total = static_cast<double>(out.size()) / rate;
  for (const Partial& p : kPartials) {
    // Skips partials close to half the sample rate, which would fold back as false tones. At 44100
    // the limit is 19845 Hz, so a 5000 Hz bell loses its 4.2 partial (21000 Hz) and keeps the
    // others.
    if (hz * p.ratio >= rate * 0.45) continue;
    const double step = std::exp(-1.0 / (p.decay * rate));
    double level = p.level;
    Rotor rotor(hz * p.ratio, rate);
    for (std::size_t i = 0; i < out.size(); ++i, level *= step, rotor.Next())
      out[i] += static_cast<float>(level * rotor.sine());
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    // The lowest partial still has about 4% of its level after 1.4 seconds, so the last 50 ms are
    // faded to avoid a click.
    out[i] *= static_cast<float>(FadeIn(t, 0.002) * FadeIn(total - t, 0.05));
  }
  return out;
}

std::vector<float> Pad(double hz, double seconds, int rate) {
  const double release = 0.5;
  std::vector<float> out = Blank(seconds + release, rate);
  // Two copies tuned 0.15% down and up beat slowly against each other: at 440 Hz they differ by
  // 1.32 Hz. Their sum is halved below.
  Rotor a(hz * 0.9985, rate), b(hz * 1.0015, rate);
  const std::vector<double> harmonics = {1.0, 0.3, 0.12, 0.05};
  for (std::size_t i = 0; i < out.size(); ++i, a.Next(), b.Next()) {
    double t = static_cast<double>(i) / rate;
    double level = FadeIn(t, 0.35) * (t > seconds ? 1.0 - FadeIn(t - seconds, release) : 1.0);
    double v = HarmonicsOf(a.sine(), a.cosine(), hz, rate, harmonics) +
               HarmonicsOf(b.sine(), b.cosine(), hz, rate, harmonics);
    out[i] = static_cast<float>(0.5 * level * v);
  }
  return out;
}

std::vector<float> Kick(int rate) {
  std::vector<float> out = Blank(0.3, rate);
  Phase phase(rate);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    // The pitch drops from 143 Hz towards 48 Hz and is near 83 Hz after 30 ms.
    double hz = 48.0 + 95.0 * std::exp(-t / 0.03);
    // The closing fade covers 0.25 to 0.30 seconds, so it must move with the buffer length.
    double level = PluckEnvelope(t, 0.002, 0.08) * (1.0 - FadeIn(t - 0.25, 0.05));
    out[i] = static_cast<float>(level * Sine(phase.Next(hz)));
  }
  return out;
}

std::vector<float> Snare(int rate, std::uint32_t seed) {
  std::vector<float> out = Blank(0.22, rate);
  Noise noise(seed);
  BandPass band(rate);
  Phase phase(rate);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double tail = 1.0 - FadeIn(t - 0.17, 0.05);
    // Filtered noise makes the rattle and a quieter 190 Hz tone the body, which dies away sooner.
    double v = band.Next(noise.Next(), 1700.0, 1.0) * PluckEnvelope(t, 0.001, 0.045) +
               0.35 * Sine(phase.Next(190.0)) * PluckEnvelope(t, 0.001, 0.03);
    out[i] = static_cast<float>(v * tail);
  }
  return out;
}

std::vector<float> Hat(int rate, std::uint32_t seed) {
  std::vector<float> out = Blank(0.08, rate);
  Noise noise(seed);
  LowPass body(rate);
  LowPass air(rate);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double x = noise.Next();
    // Subtracting the low-passed noise leaves the part above roughly 5000 Hz, and the second
    // filter softens its top. Each filter keeps its own history, so one object cannot serve both.
    double high = air.Next(x - body.Next(x, 5000.0), 9000.0);
    double level = PluckEnvelope(t, 0.0005, 0.016) * (1.0 - FadeIn(t - 0.06, 0.02));
    out[i] = static_cast<float>(high * level);
  }
  return out;
}

}  // namespace

// The bell and the drums ignore the held length, and the seed matters to the snare and hat alone.
std::vector<float> RenderNote(Instrument instrument, double hz, double seconds, int rate,
                              std::uint32_t seed) {
  switch (instrument) {
    case Instrument::kLead:
      // Values are matched to ToneShape by position: harmonics, attack, decay, sustain, release,
      // vibrato depth and delay. Reordering its fields would silently change the voices.
      return HeldTone({{1.0, 0.45, 0.25, 0.12, 0.07, 0.04}, 0.012, 0.15, 0.6, 0.08, 0.004, 0.15},
                      hz, seconds, rate);
    case Instrument::kFlute:
      return HeldTone({{1.0, 0.18, 0.07, 0.02}, 0.07, 0.3, 0.85, 0.25, 0.006, 0.2}, hz, seconds,
                      rate);
    case Instrument::kBell:
      return Bell(hz, rate);
    case Instrument::kBass:
      return PluckedTone({1.0, 0.4, 0.12, 0.05}, hz, seconds, 0.35, 0.05, rate);
    case Instrument::kPluck:
      return PluckedTone({1.0, 0.4, 0.2, 0.1, 0.05}, hz, seconds, 0.09, 0.04, rate);
    case Instrument::kPad:
      return Pad(hz, seconds, rate);
    case Instrument::kKick:
      return Kick(rate);
    case Instrument::kSnare:
      return Snare(rate, seed);
    case Instrument::kHat:
      return Hat(rate, seed);
  }
  // Reached for a value outside the enum; the empty buffer adds nothing to a mix.
  return {};
}

}  // namespace artgen::sound
