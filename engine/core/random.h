// Injected randomness: one seeded generator for the process.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  static void InitState(std::uint64_t seed);
  // Uniform integer in [lo, hi); lo when hi <= lo.
  static int Range(int lo, int hi);
  // Uniform float in [lo, hi].
  static float Range(float lo, float hi);
  // Uniform float in [0, 1].
  static float value() { return Range(0.0f, 1.0f); }

 private:
  static std::uint64_t Next();
};

}  // namespace engine
