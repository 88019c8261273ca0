// Where sound goes. The audio source keeps its own state and playback position by the frame
// clock; a backend only makes (or, silent, does not make) the sound.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// A sound started on a backend; 0 is none. Ids are unique across backends.
using VoiceId = std::uint64_t;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts the clip `offset` seconds in, at volume 0..1. Returns the voice, or 0 when the
  // backend could not start it (the source still keeps time).
  virtual VoiceId Start(const std::shared_ptr<AudioClip>& clip, double offset, float volume,
                        bool loop) = 0;
  // Unknown or finished voices are ignored.
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual std::string_view name() const = 0;

  static VoiceId NewVoiceId();
};

// No output. Keeps what each voice was told, so tests can see what would sound.
class SilentAudio : public AudioBackend {
 public:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double offset = 0;
    float volume = 1;
    bool loop = false;
    bool paused = false;
  };
  VoiceId Start(const std::shared_ptr<AudioClip>& clip, double offset, float volume,
                bool loop) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  std::string_view name() const override { return "silent"; }

  // Voices started and not stopped (finished ones stay until stopped).
  const std::map<VoiceId, Voice>& voices() const { return voices_; }

 private:
  std::map<VoiceId, Voice> voices_;
  // The entries of stopped voices, emptied and kept for the next starts: a game starting and
  // stopping sounds all along allocates nothing once it has had its most voices at once.
  std::vector<std::map<VoiceId, Voice>::node_type> spare_;
};

// The backend in use: silent until the host installs another.
class Audio {
 public:
  static AudioBackend& backend();
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  // Back to a fresh silent backend.
  static void Reset();
};

}  // namespace engine
