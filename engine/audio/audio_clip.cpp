/*
 * Turns WAV or Ogg bytes into an in-memory clip of interleaved 16-bit samples. Loading reads the
 * whole file, names the clip after it and hands the bytes to the decoding step, which picks a
 * decoder by signature and builds the clip from its output. Decoding reports failure through a
 * string; loading logs it and returns null.
 */
#include "engine/audio/audio_clip.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "engine/audio/wav_decoder.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/regular_file.h"

#if NIMBET_HAVE_VORBIS
#include "engine/audio/ogg_decoder.h"
#endif

namespace engine {

// A frequency of zero or less becomes 1, so length() never divides by zero; any channel count but
// 2 is treated as mono.
AudioClip::AudioClip(std::string name, int frequency, int channels,
                     std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      frequency_(frequency > 0 ? frequency : 1),
      channels_(channels == 2 ? 2 : 1),
      data_(std::move(samples)) {
  // A trailing partial frame is dropped: 7 stereo samples give 3 frames and 6 kept values.
  frames_ = static_cast<int>(data_.size() / static_cast<std::size_t>(channels_));
  data_.resize(static_cast<std::size_t>(frames_) * channels_);
}

// The backend slot is left out, so a copy starts without converted data.
AudioClip::AudioClip(const AudioClip& o)
    : name_(o.name_),
      frequency_(o.frequency_),
      channels_(o.channels_),
      frames_(o.frames_),
      data_(o.data_) {}

float AudioClip::length() const {
  return static_cast<float>(static_cast<double>(frames_) / frequency_);
}

// error must not be null, since the unrecognised-format branch writes through it unchecked.
std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::span<const std::uint8_t> bytes,
                                             std::string* error) {
  PcmData pcm;
  bool ok = false;
  // Bytes 4 to 7 hold the RIFF size and are not compared.
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
      std::memcmp(bytes.data() + 8, "WAVE", 4) == 0) {
    ok = DecodeWav(bytes, &pcm, error);
  } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
#if NIMBET_HAVE_VORBIS
    ok = DecodeOggVorbis(bytes, &pcm, error);
#else
    *error = "Ogg Vorbis support is not built in";
#endif
  } else {
    *error = "neither a WAV nor an Ogg file";
  }
  if (!ok) return nullptr;
  return std::make_shared<AudioClip>(std::move(name), pcm.frequency, pcm.channels,
                                     std::move(pcm.samples));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& file) {
  // Far more than the longest piece of music needs.
  constexpr std::size_t kMaxClipBytes = std::size_t{256} << 20;
  std::string error;
  std::optional<std::string> read;
  try {
    // Read whole, at the file's size, not a character at a time.
    read = ReadRegularFile(file, kMaxClipBytes, &error);
  } catch (const std::bad_alloc&) {
    error = "no memory to read it";
  }
  if (!read) {
    Log::Error("audio: cannot open " + QuotePath(file) +
               (error == "cannot open" ? "" : ": " + error));
    return nullptr;
  }
  // Only a view: read must outlive the decoding.
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(read->data()),
                                            read->size());
  std::size_t slash = file.find_last_of('/');
  std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  std::size_t dot = base.rfind('.');
  // "se/jump.wav" gives "jump"; a leading dot is kept, so ".wav" stays whole.
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  auto clip = Decode(base, bytes, &error);
  if (!clip) Log::Error("audio: cannot decode " + QuotePath(file) + ": " + error);
  return clip;
}

}  // namespace engine
