// Decoders from file bytes to 16-bit PCM (internal to the audio library).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct PcmData {
  int frequency = 0;
  int channels = 0;                   // 1 or 2
  std::vector<std::int16_t> samples;  // interleaved
};

// RIFF WAVE with PCM 8/16/24/32-bit integers or 32-bit floats, mono or stereo.
bool DecodeWav(std::span<const std::uint8_t> bytes, PcmData* out, std::string* error);

}  // namespace engine
