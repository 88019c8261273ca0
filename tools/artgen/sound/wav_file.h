// Mono 16-bit PCM WAV files from float samples.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace artgen::sound {

// A RIFF WAVE file of one channel at the given rate. Samples are in -1..1; values beyond are
// clipped, every value is rounded to the nearest 16-bit step.
std::vector<std::uint8_t> EncodeMonoWav(std::span<const float> samples, int rate);

}  // namespace artgen::sound
