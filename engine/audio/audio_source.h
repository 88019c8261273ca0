// A sound source on a scene object: a clip, a volume, play, pause, stop, one-shots over what
// plays, looping and the playback position. Position and state follow the frame clock
// (Time::time()), so a silent headless run sees the same positions as the desktop.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  // May be absent. Changing the clip stops the source.
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<AudioClip> clip);
  // 0..1, clamped. Applies to what plays now, one-shots included.
  float volume() const { return volume_; }
  void SetVolume(float v);
  bool loop() const { return loop_; }
  // Takes effect at the next Play.
  void SetLoop(bool on) { loop_ = on; }

  // From the start (or the position set while stopped); resumes a paused source; restarts a
  // playing one. Does nothing without a clip.
  void Play();
  void Pause();
  void UnPause();
  // Ends the clip and every one-shot; the position goes back to 0.
  void Stop();
  // Plays clip once at volume x volumeScale over whatever plays; the source's own clip,
  // position and state are untouched.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

  // True while the clip plays (not while paused); a clip that is not looped ends by itself.
  bool isPlaying() const;
  bool isPaused() const;
  // Playback position in seconds; 0 when stopped.
  float time() const;
  // Moves the position (0..length); restarts the sound there when playing.
  void SetTime(float seconds);
  // One-shots still sounding.
  int oneShotCount() const;

  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }

 private:
  enum class State { Stopped, Playing, Paused };
  struct OneShot {
    VoiceId voice;
    float scale;
    double end_time;
  };
  // Ends a clip that ran out and forgets finished one-shots.
  void Refresh() const;
  double Elapsed() const;
  void StartVoice();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  mutable State state_ = State::Stopped;
  double start_time_ = 0;      // game time when the current run began
  mutable double offset_ = 0;  // position at start_time_, or where it paused
  mutable VoiceId voice_ = 0;
  mutable std::vector<OneShot> shots_;
};

}  // namespace engine
