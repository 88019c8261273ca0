// A sound clip: decoded 16-bit PCM, interleaved, at the clip's own rate and channel count.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // samples holds frames x channels values; channels is 1 or 2, frequency in Hz (e.g. 44100).
  AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> samples);
  AudioClip(const AudioClip& other);
  AudioClip& operator=(const AudioClip&) = delete;

  // Decodes a WAV (PCM 8/16/24/32-bit or float) or Ogg Vorbis file, told apart by content.
  // Absent, with one logged line naming the file, when it cannot be read or decoded.
  static std::shared_ptr<AudioClip> Load(const std::string& file);
  // The same from bytes in memory; *error says why when the result is absent.
  static std::shared_ptr<AudioClip> Decode(std::string name, std::span<const std::uint8_t> bytes,
                                           std::string* error);

  const std::string& name() const { return name_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Sample frames per channel.
  int samples() const { return frames_; }
  // Seconds.
  float length() const;
  const std::vector<std::int16_t>& data() const { return data_; }

  // A slot for the audio backend's converted copy of the data; nobody else reads it.
  std::shared_ptr<void>& backendData() const { return backend_data_; }

 private:
  std::string name_;
  int frequency_;
  int channels_;
  int frames_;
  std::vector<std::int16_t> data_;
  mutable std::shared_ptr<void> backend_data_;
};

}  // namespace engine
