#include "tools/artgen/sound/sound_effects.h"

#include <algorithm>
#include <cmath>

#include "tools/artgen/sound/synth_dsp.h"

namespace artgen::sound {
namespace {

// Peaks low enough that an effect over the music (peak 0.34) stays under -3 dBFS (0.708)
// wherever in the loop it starts; the lunge's whoosh and the fall's thud sound together, so
// they are a little softer.
constexpr double kEffectPeak = 0.32;  // about -9.9 dBFS
constexpr double kWhooshPeak = 0.26;
constexpr double kThudPeak = 0.26;

std::vector<float> Silence(double seconds) {
  return std::vector<float>(static_cast<std::size_t>(seconds * kEffectRate), 0.0f);
}

double TimeOf(std::size_t i) {
  return static_cast<double>(i) / kEffectRate;
}

// An exponential glide from `from` to `to` Hz over `length` seconds, then held.
double Glide(double t, double from, double to, double length) {
  double u = std::min(std::max(t / length, 0.0), 1.0);
  // Interpolating the exponent makes equal times give equal musical intervals: halfway from 190 to
  // 55 Hz is about 102 Hz, not 122.5. Both frequencies and the length must be above zero.
  return from * std::pow(to / from, u);
}

// Starts from silence within 2 ms, ends at silence over the last 20 ms and sets the peak.
std::vector<float> Finish(std::vector<float> s, double peak = kEffectPeak) {
  const double total = TimeOf(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = TimeOf(i);
    s[i] *= static_cast<float>(FadeIn(t, 0.002) * FadeIn(total - t - 1.0 / kEffectRate, 0.02));
  }
  NormalizePeak(s, peak);
  return s;
}

// A sine bubble gliding in pitch, with a plucked envelope, added at `start` seconds.
void AddBubble(std::vector<float>& s, double start, double from, double to, double length,
               double level, const std::vector<double>& harmonics) {
  Phase phase(kEffectRate);
  auto first = static_cast<std::size_t>(start * kEffectRate);
  for (std::size_t i = first; i < s.size(); ++i) {
    double t = TimeOf(i - first);
    double hz = Glide(t, from, to, length);
    double v = Harmonics(phase.Next(hz), hz, kEffectRate, harmonics);
    // The decay time is tied to the glide: a length of 0.17 s gives 0.068 s, so about 8% of the
    // level is left when the pitch settles. The tail rings on to the buffer's end under whatever
    // is added later.
    s[i] += static_cast<float>(level * v * PluckEnvelope(t, 0.002, length / 2.5));
  }
}

}  // namespace

std::vector<float> JumpEffect() {
  std::vector<float> s = Silence(0.38);
  Phase phase(kEffectRate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = TimeOf(i);
    // The pitch climbs from 150 towards 480 Hz and has reached about 359 Hz after 0.06 s.
    double rise = 150.0 + 330.0 * (1.0 - std::exp(-t / 0.06));
    double wobble = 1.0 + 0.16 * std::sin(kTwoPi * 15.0 * t) * std::exp(-t / 0.12);
    double hz = rise * wobble;
    double v = Harmonics(phase.Next(hz), hz, kEffectRate, {1.0, 0.35, 0.14, 0.06});
    s[i] = static_cast<float>(v * PluckEnvelope(t, 0.004, 0.11));
  }
  return Finish(std::move(s));
}

std::vector<float> MixEffect() {
  std::vector<float> s = Silence(0.34);
  AddBubble(s, 0.0, 1100.0, 320.0, 0.07, 1.0, {1.0, 0.2});
  AddBubble(s, 0.085, 420.0, 150.0, 0.17, 0.9, {1.0, 0.35, 0.1});
  Noise noise(7);
  LowPass soft(kEffectRate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = TimeOf(i);
    s[i] +=
        static_cast<float>(0.25 * soft.Next(noise.Next(), 2500.0) * PluckEnvelope(t, 0.001, 0.006));
  }
  return Finish(std::move(s));
}

std::vector<float> TouchEffect() {
  std::vector<float> s = Silence(0.07);
  Phase phase(kEffectRate);
  Noise noise(11);
  BandPass band(kEffectRate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = TimeOf(i);
    double tone = Harmonics(phase.Next(1750.0), 1750.0, kEffectRate, {1.0, 0.25});
    double tick = band.Next(noise.Next(), 4200.0, 1.2);
    s[i] = static_cast<float>(tone * PluckEnvelope(t, 0.0008, 0.012) +
                              0.5 * tick * PluckEnvelope(t, 0.0005, 0.004));
  }
  return Finish(std::move(s));
}

std::vector<float> AttackEffect() {
  std::vector<float> s = Silence(0.42);
  Noise noise(23);
  BandPass low(kEffectRate);
  BandPass high(kEffectRate);
  LowPass hush(kEffectRate);  // keeps the hiss off the top
  const double swell = 0.12;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = TimeOf(i);
    double centre = 350.0 + 2400.0 * std::pow(std::sin(kPi * std::min(t / 0.36, 1.0)), 1.5);
    double x = noise.Next();
    double air = low.Next(x, centre, 1.6) + 0.45 * high.Next(x, centre * 2.0, 1.2);
    double env = t < swell ? FadeIn(t, swell) : std::exp(-(t - swell) / 0.09);
    s[i] = static_cast<float>(hush.Next(air, 5000.0) * env);
  }
  return Finish(std::move(s), kWhooshPeak);
}

std::vector<float> PullEffect() {
  std::vector<float> s = Silence(0.34);
  Phase phase(kEffectRate);
  Noise noise(31);
  BandPass band(kEffectRate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = TimeOf(i);
    double hz = Glide(t, 190.0, 55.0, 0.2);
    double thud =
        Harmonics(phase.Next(hz), hz, kEffectRate, {1.0, 0.3}) * PluckEnvelope(t, 0.002, 0.07);
    double swish =
        band.Next(noise.Next(), Glide(t, 1900.0, 300.0, 0.3), 1.4) * PluckEnvelope(t, 0.012, 0.08);
    s[i] = static_cast<float>(thud + 0.6 * swish);
  }
  return Finish(std::move(s), kThudPeak);
}

}  // namespace artgen::sound
