// Sound clips as engine resources: Resources::Load<AudioClip>("se/jump") reads
// <asset root>/se/jump.wav, or se/jump.ogg when there is no WAV.
#pragma once

namespace engine {

// Call once at start-up (again after Resources::Reset).
void RegisterAudioClipLoaders();

}  // namespace engine
