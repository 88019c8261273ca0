// Ogg Vorbis to 16-bit PCM (internal to the audio library; built when libvorbisfile is there).
#pragma once

#include "engine/audio/wav_decoder.h"

namespace engine {

bool DecodeOggVorbis(std::span<const std::uint8_t> bytes, PcmData* out, std::string* error);

}  // namespace engine
