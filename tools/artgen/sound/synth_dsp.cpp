/*
 * Holds the per-sample arithmetic behind the oscillators, envelopes, noise and filters. Envelopes
 * depend only on the time passed in, while the classes keep state that each Next call moves on, so
 * they must be called once per sample and in order.
 */
#include "tools/artgen/sound/synth_dsp.h"

#include <algorithm>
#include <cmath>

namespace artgen::sound {

namespace {

constexpr int kSineSize = 4096;

struct SineTable {
  // The extra entry lets the interpolation read value[i + 1] at the last index.
  double value[kSineSize + 1];
  SineTable() {
    for (int i = 0; i <= kSineSize; ++i) value[i] = std::sin(kTwoPi * i / kSineSize);
  }
};

}  // namespace

double Sine(double cycles) {
  static const SineTable table;
  double u = (cycles - std::floor(cycles)) * kSineSize;
  int i = static_cast<int>(u);
  // A tiny negative input such as -1e-20 rounds up to a full cycle after the floor is taken off,
  // making u 4096; the clamp keeps i + 1 inside the table.
  if (i >= kSineSize) i = kSineSize - 1;
  double f = u - i;
  return table.value[i] + f * (table.value[i + 1] - table.value[i]);
}

double NoteHz(double midi) {
  return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

double Phase::Next(double hz) {
  double p = phase_;
  phase_ += hz / rate_;
  if (phase_ >= 1.0) phase_ -= std::floor(phase_);
  return p;
}

double HarmonicsOf(double sine, double cosine, double hz, int rate,
                   const std::vector<double>& amps) {
  // sin(n x) from the two before it: sin(n x) = 2 cos(x) sin((n - 1) x) - sin((n - 2) x).
  const double c2 = 2.0 * cosine;
  double prev = 0, cur = sine, sum = 0;
  for (std::size_t k = 0; k < amps.size(); ++k) {
    // Stopping is enough, as later harmonics are higher still. At 44100 the limit is 19845 Hz, so
    // a 5000 Hz tone keeps three harmonics and loses the fourth at 20000.
    if (hz * static_cast<double>(k + 1) >= rate * 0.45) break;
    sum += amps[k] * cur;
    double next = c2 * cur - prev;
    prev = cur;
    cur = next;
  }
  return sum;
}

double Harmonics(double phase, double hz, int rate, const std::vector<double>& amps) {
  // A sine read a quarter cycle ahead is the cosine.
  return HarmonicsOf(Sine(phase), Sine(phase + 0.25), hz, rate, amps);
}

Rotor::Rotor(double hz, int rate)
    : hz_(hz),
      rate_(rate),
      step_re_(std::cos(kTwoPi * hz / rate)),
      step_im_(std::sin(kTwoPi * hz / rate)) {}

void Rotor::Next() {
  ++n_;
  if (n_ % 1024 == 0) {
    // Start again from the exact phase now and then, so rounding never builds up.
    double cycles = static_cast<double>(n_) * hz_ / rate_;
    cycles -= std::floor(cycles);
    re_ = std::cos(kTwoPi * cycles);
    im_ = std::sin(kTwoPi * cycles);
    return;
  }
  // The new real part waits in a local because the next line still needs the old re_.
  double re = re_ * step_re_ - im_ * step_im_;
  im_ = re_ * step_im_ + im_ * step_re_;
  re_ = re;
}

double PluckEnvelope(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

double FadeIn(double t, double length) {
  if (t <= 0) return 0;
  if (t >= length) return 1;
  return 0.5 - 0.5 * std::cos(kPi * t / length);
}

double SwellEnvelope(double t, double attack, double length, double release) {
  if (t < 0 || t >= length) return 0;
  double level = t < attack ? t / attack : 1.0;
  double left = length - t;
  // Multiplying lets the release overlap an unfinished attack in a short note.
  if (left < release) level *= FadeIn(left, release);
  return level;
}

double Noise::Next() {
  // xorshift32
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The state runs from 1 to 2^32 - 1, so the result stays strictly between -1 and 1. A zero state
  // would never change again, hence the constructor's substitute for seed 0.
  return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

double LowPass::Next(double x, double cutoff_hz) {
  double a = 1.0 - std::exp(-kTwoPi * cutoff_hz / rate_);
  y_ += a * (x - y_);
  return y_;
}

double BandPass::Next(double x, double centre_hz, double q) {
  // The centre is capped at a fifth of the rate, 8820 Hz at 44100, which holds f to about 1.18;
  // this kind of filter loses stability as f grows.
  double f = 2.0 * std::sin(kPi * std::min(centre_hz, rate_ * 0.2) / rate_);
  double damp = 1.0 / std::max(q, 0.5);
  double high = x - low_ - damp * band_;
  band_ += f * high;
  // Uses the band_ just updated, not the previous one; the recurrence depends on this order.
  low_ += f * band_;
  return band_;
}

double PeakOf(const std::vector<float>& samples) {
  double peak = 0;
  for (float s : samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
  return peak;
}

void NormalizePeak(std::vector<float>& samples, double peak) {
  double now = PeakOf(samples);
  if (now <= 0) return;
  auto gain = static_cast<float>(peak / now);
  for (float& s : samples) s *= gain;
}

}  // namespace artgen::sound
