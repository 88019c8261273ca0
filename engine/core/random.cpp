#include "engine/core/random.h"

#include "engine/core/context.h"

namespace engine {
namespace {
// splitmix64 seeding a xoshiro256** generator (its state in the context): identical sequences
// on every platform.

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// k must be 1 to 63: a shift by 64 is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
  for (auto& s : Context::Current().random) s = SplitMix(seed);
}

std::uint64_t Random::Next() {
  std::uint64_t* s = Context::Current().random;
  const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widening first avoids int overflow: INT_MIN to INT_MAX gives 4294967295.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  // Rejection keeps the distribution uniform.
  std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  // The limit is a multiple of span. With span 10 it ends in 610, so the top six values are drawn
  // again.
  do r = Next();
  while (r >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

float Random::Range(float lo, float hi) {
  // 24 random bits over 2^24 gives [0, 1] with both ends reachable.
  float u = static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
  return lo + (hi - lo) * u;
}

}  // namespace engine
