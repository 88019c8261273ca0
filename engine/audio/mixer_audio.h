// Sound through SDL_mixer: each voice is one mixer channel playing the clip converted to the
// device's format.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;

namespace engine {

class MixerAudio : public AudioBackend {
 public:
  // Opens the default audio device (SDL_AUDIODRIVER picks the driver; "dummy" works without
  // sound hardware). Absent, with one logged line, when no device can be opened.
  static std::unique_ptr<MixerAudio> Open();
  ~MixerAudio() override;

  VoiceId Start(const std::shared_ptr<AudioClip>& clip, double offset, float volume,
                bool loop) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  std::string_view name() const override { return "sdl_mixer"; }

  // The mixer channel's state, for tests: true while the voice's channel plays (or is paused).
  bool IsSounding(VoiceId voice) const;
  bool IsPaused(VoiceId voice) const;

 private:
  struct Channel {
    VoiceId voice = 0;
    Mix_Chunk* chunk = nullptr;
    std::shared_ptr<AudioClip> clip;  // keeps the converted data alive while it plays
  };
  MixerAudio(int frequency, int channels);
  int FindChannel(VoiceId voice) const;
  int FreeChannel();
  void Release(int ch);
  // The clip in the device's format, made once per clip.
  const std::vector<unsigned char>* Converted(const AudioClip& clip);

  int frequency_;
  int device_channels_;
  std::vector<Channel> channels_;
};

}  // namespace engine
