// Sound through SDL_mixer: each voice is one mixer channel playing the clip converted to the
// device's format.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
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
  // True from Pause until Resume, Stop or the voice's end. The backend keeps this itself: the
  // mixer marks a paused channel with the tick count, so a pause made while SDL's tick count is
  // still 0 would read as no pause at all.
  bool IsPaused(VoiceId voice) const;

  // What a voice's mixer channel holds, for tests; absent for an unknown or stopped voice.
  struct VoiceView {
    int channel = -1;
    int volume = 0;  // 0..128, the mixer's scale
    const unsigned char* bytes = nullptr;
    std::size_t length = 0;  // bytes of the sound it plays (one pass of a loop)
  };
  std::optional<VoiceView> Inspect(VoiceId voice) const;
  // Channels allocated so far (they grow on demand up to a fixed limit).
  int channel_count() const { return static_cast<int>(channels_.size()); }

 private:
  struct Channel {
    VoiceId voice = 0;
    Mix_Chunk* chunk = nullptr;
    std::shared_ptr<AudioClip> clip;  // keeps the converted data alive while it plays
    // A loop started part-way through plays the clip rotated to start there, so each pass is
    // the whole clip; the chunk reads these bytes.
    std::shared_ptr<std::vector<unsigned char>> rotated;
    int volume = 0;       // 0..128, what SetVolume asked for
    bool paused = false;  // a paused voice is held silent, whatever the mixer made of the pause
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
