// Builds small WAV files in memory for the audio tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::testing_audio {

inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A RIFF WAVE file with the given format tag, channels, rate and bits and raw sample bytes.
inline std::vector<std::uint8_t> MakeWav(int format, int channels, int rate, int bits,
                                         const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F'};
  Put32(b, static_cast<std::uint32_t>(36 + data.size()));
  for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) b.push_back(static_cast<std::uint8_t>(c));
  Put32(b, 16);
  Put16(b, static_cast<std::uint16_t>(format));
  Put16(b, static_cast<std::uint16_t>(channels));
  Put32(b, static_cast<std::uint32_t>(rate));
  Put32(b, static_cast<std::uint32_t>(rate * channels * bits / 8));
  Put16(b, static_cast<std::uint16_t>(channels * bits / 8));
  Put16(b, static_cast<std::uint16_t>(bits));
  for (char c : {'d', 'a', 't', 'a'}) b.push_back(static_cast<std::uint8_t>(c));
  Put32(b, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// Mono 16-bit silence of `frames` frames.
inline std::vector<std::uint8_t> SilentWav16(int rate, int frames) {
  return MakeWav(1, 1, rate, 16,
                 std::vector<std::uint8_t>(static_cast<std::size_t>(frames) * 2, 0));
}

}  // namespace engine::testing_audio
