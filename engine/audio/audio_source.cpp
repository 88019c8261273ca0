/*
 * Plays one main clip plus overlapping one-shots, keeping position as offset_ plus the clock time
 * since start_time_, so it advances even when the backend returned voice 0. No callback reports
 * the end of a clip: Refresh finds it lazily, which is why even const queries call it and may
 * change state. Changes of state go through it first where a clip that has run out must not count
 * as playing.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/time.h"

namespace engine {

AudioSource::~AudioSource() {
  // Torn down without OnDestroy (a world cleared at exit): release what still sounds.
  if (voice_) Audio::backend().Stop(voice_);
  for (const OneShot& s : shots_) Audio::backend().Stop(s.voice);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float v) {
  if (!(v >= 0.0f)) v = 0.0f;  // NaN reads as silence
  volume_ = std::min(v, 1.0f);
  if (voice_) Audio::backend().SetVolume(voice_, volume_);
  // Each shot keeps its own scale so later volume changes still apply: volume 0.5 and scale 0.5
  // sound at 0.25.
  for (const OneShot& s : shots_) Audio::backend().SetVolume(s.voice, volume_ * s.scale);
}

double AudioSource::Elapsed() const {
  return Time::time() - start_time_;
}

void AudioSource::Refresh() const {
  double now = Time::time();
  std::erase_if(shots_, [now](const OneShot& s) {
    if (now < s.end_time) return false;
    Audio::backend().Stop(s.voice);
    return true;
  });
  // Looping clips never run out, and a paused one stands still, so only a playing, non-looping
  // clip can end here.
  if (state_ != State::Playing || loop_ || !clip_) return;
  if (offset_ + Elapsed() >= clip_->length()) {
    Audio::backend().Stop(voice_);
    voice_ = 0;
    state_ = State::Stopped;
    offset_ = 0;
  }
}

void AudioSource::StartVoice() {
  if (voice_) Audio::backend().Stop(voice_);
  start_time_ = Time::time();
  voice_ = Audio::backend().Start(clip_, offset_, volume_, loop_);
  state_ = State::Playing;
}

void AudioSource::Play() {
  Refresh();
  if (!clip_) return;
  if (state_ == State::Paused) {
    UnPause();
    return;
  }
  // Play while playing restarts from the beginning; from Stopped it keeps offset_, so a position
  // set by SetTime before Play is honoured.
  if (state_ == State::Playing) offset_ = 0;
  StartVoice();
}

void AudioSource::Pause() {
  Refresh();
  if (state_ != State::Playing) return;
  // Read before state_ changes, since time() adds the elapsed part only while Playing.
  offset_ = time();
  state_ = State::Paused;
  Audio::backend().Pause(voice_);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  // Restarting the clock leaves the pause out: paused at position 2 s and resumed at clock 15, the
  // source is at 3 s when the clock reads 16.
  start_time_ = Time::time();
  state_ = State::Playing;
  Audio::backend().Resume(voice_);
}

void AudioSource::Stop() {
  if (voice_) Audio::backend().Stop(voice_);
  voice_ = 0;
  for (const OneShot& s : shots_) Audio::backend().Stop(s.voice);
  shots_.clear();
  state_ = State::Stopped;
  offset_ = 0;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  Refresh();
  if (!clip) return;
  float scale = std::clamp(std::isfinite(volumeScale) ? volumeScale : 0.0f, 0.0f, 1.0f);
  VoiceId v = Audio::backend().Start(clip, 0.0, volume_ * scale, false);
  shots_.push_back({v, scale, Time::time() + clip->length()});
}

bool AudioSource::isPlaying() const {
  Refresh();
  return state_ == State::Playing;
}

bool AudioSource::isPaused() const {
  return state_ == State::Paused;
}

float AudioSource::time() const {
  Refresh();
  if (state_ != State::Playing) return static_cast<float>(offset_);
  double p = offset_ + Elapsed();
  // A 2 s loop with offset 1.5 and 1 s elapsed reads 0.5; the length check avoids fmod by zero.
  if (loop_ && clip_ && clip_->length() > 0) p = std::fmod(p, static_cast<double>(clip_->length()));
  return static_cast<float>(p);
}

void AudioSource::SetTime(float seconds) {
  Refresh();
  double len = clip_ ? clip_->length() : 0.0;
  double t = std::clamp(std::isfinite(seconds) ? static_cast<double>(seconds) : 0.0, 0.0, len);
  offset_ = t;
  // The backend interface has no seek, so a playing source replaces its voice with one started at
  // the new offset.
  if (state_ == State::Playing) StartVoice();
}

int AudioSource::oneShotCount() const {
  Refresh();
  return static_cast<int>(shots_.size());
}

}  // namespace engine
