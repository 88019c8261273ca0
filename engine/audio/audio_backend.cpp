#include "engine/audio/audio_backend.h"

#include <utility>

#include "engine/core/context.h"

namespace engine {
namespace {

struct CurrentBackend {
  std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudio>();
};

// A source torn down after its context's backend went (its context ending) gets a new
// silent one, which goes in its turn.
std::unique_ptr<AudioBackend>& current() {
  return Context::Current().Slot<CurrentBackend>().backend;
}

}  // namespace

// Voices are numbered across the process (a backend may outlive one context's game).
VoiceId AudioBackend::NewVoiceId() {
  static VoiceId next = 0;
  // Incremented before use, so the first id is 1 and 0 stays free to mean no voice.
  return ++next;
}

VoiceId SilentAudio::Start(const std::shared_ptr<AudioClip>& clip, double offset, float volume,
                           bool loop) {
  if (!clip) return 0;
  VoiceId id = NewVoiceId();
  if (spare_.empty()) {
    voices_[id] = Voice{clip, offset, volume, loop, false};
    return id;
  }
  auto node = std::move(spare_.back());
  spare_.pop_back();
  // A node's key can change only while it is outside the map. Assigning a whole Voice also clears
  // the paused flag left by its last user.
  node.key() = id;
  node.mapped() = Voice{clip, offset, volume, loop, false};
  voices_.insert(std::move(node));
  return id;
}

void SilentAudio::SetVolume(VoiceId voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void SilentAudio::Pause(VoiceId voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = true;
}

void SilentAudio::Resume(VoiceId voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = false;
}

void SilentAudio::Stop(VoiceId voice) {
  auto node = voices_.extract(voice);
  if (!node) return;
  node.mapped().clip.reset();  // nothing of a stopped voice is held
  spare_.push_back(std::move(node));
}

AudioBackend& Audio::backend() {
  return *current();
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  current() = backend ? std::move(backend) : std::make_unique<SilentAudio>();
}

void Audio::Reset() {
  current() = std::make_unique<SilentAudio>();
}

}  // namespace engine
