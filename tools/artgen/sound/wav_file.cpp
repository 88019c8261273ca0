/*
 * Packs float samples into an in-memory mono 16-bit PCM WAV, a 44-byte header and then the data,
 * low byte first whatever the host's byte order.
 */
#include "tools/artgen/sound/wav_file.h"

#include <algorithm>
#include <cmath>

namespace artgen::sound {
namespace {

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> EncodeMonoWav(std::span<const float> samples, int rate) {
  constexpr std::uint16_t kChannels = 1;
  constexpr std::uint16_t kBits = 16;
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> b;
  b.reserve(44 + data_bytes);
  PutTag(b, "RIFF");
  // This size leaves out the RIFF tag and the size field itself: 44 - 8 = 36.
  Put32(b, 36 + data_bytes);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);  // integer PCM
  Put16(b, kChannels);
  Put32(b, static_cast<std::uint32_t>(rate));
  Put32(b, static_cast<std::uint32_t>(rate) * kChannels * kBits / 8);
  Put16(b, kChannels * kBits / 8);
  Put16(b, kBits);
  PutTag(b, "data");
  Put32(b, data_bytes);
  for (float s : samples) {
    // NaN would pass through clamp and has no valid integer form, so it becomes silence, as do
    // infinities.
    float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    // Scaling by 32767 keeps both ends in range: 1 gives 32767 and -1 gives -32767.
    auto v = static_cast<std::int16_t>(std::lround(c * 32767.0f));
    Put16(b, static_cast<std::uint16_t>(v));
  }
  return b;
}

}  // namespace artgen::sound
