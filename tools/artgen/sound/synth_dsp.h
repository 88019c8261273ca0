// Small building blocks of the synthesizer: oscillators, envelopes, noise and filters.
#pragma once

#include <cstdint>
#include <vector>

namespace artgen::sound {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

// sin(2 pi cycles), from a table: within 1e-6 of the exact value, well under a 16-bit step.
double Sine(double cycles);

// The frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(double midi);

// An oscillator whose frequency may change every sample; Next returns the phase (0..1) of
// the sample and moves it on by hz / rate.
class Phase {
 public:
  explicit Phase(int rate) : rate_(rate) {}
  double Next(double hz);

 private:
  int rate_;
  double phase_ = 0;
};

// A sum of sine harmonics: amps[k] is the level of harmonic k + 1. Harmonics at or above
// the Nyquist frequency are left out, so nothing folds back.
double Harmonics(double phase, double hz, int rate, const std::vector<double>& amps);
// The same from the sine and cosine of the fundamental's phase.
double HarmonicsOf(double sine, double cosine, double hz, int rate,
                   const std::vector<double>& amps);

// A sine and cosine at a fixed frequency, turned on by a rotation each sample: cheaper than
// a table look-up per harmonic. Sample 0 has phase 0.
class Rotor {
 public:
  Rotor(double hz, int rate);
  double sine() const { return im_; }
  double cosine() const { return re_; }
  void Next();

 private:
  double hz_;
  int rate_;
  double step_re_, step_im_;
  double re_ = 1, im_ = 0;
  std::int64_t n_ = 0;
};

// Attack then an exponential decay with the given time constant; zero before 0.
double PluckEnvelope(double t, double attack, double decay);

// Linear attack, a hold at full level, then a raised-cosine release to zero at `length`.
double SwellEnvelope(double t, double attack, double length, double release);

// A raised-cosine fade from 0 to 1 over `length` seconds.
double FadeIn(double t, double length);

// White noise in -1..1 from a fixed seed: the same seed gives the same sequence.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  double Next();

 private:
  std::uint32_t state_;
};

// A one-pole low-pass whose cutoff may change every sample.
class LowPass {
 public:
  explicit LowPass(int rate) : rate_(rate) {}
  double Next(double x, double cutoff_hz);

 private:
  int rate_;
  double y_ = 0;
};

// A state-variable band-pass (resonance q around 0.5..5) with a per-sample centre frequency.
class BandPass {
 public:
  explicit BandPass(int rate) : rate_(rate) {}
  double Next(double x, double centre_hz, double q);

 private:
  int rate_;
  double low_ = 0;
  double band_ = 0;
};

// Scales the samples so that the largest magnitude becomes `peak` (nothing when silent).
void NormalizePeak(std::vector<float>& samples, double peak);

// The largest magnitude of the samples.
double PeakOf(const std::vector<float>& samples);

}  // namespace artgen::sound
