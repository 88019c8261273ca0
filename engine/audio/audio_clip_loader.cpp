/*
 * Registers one loader for both the wav and ogg extensions; AudioClip::Load then tells the formats
 * apart by content.
 */
#include "engine/audio/audio_clip_loader.h"

#include "engine/audio/audio_clip.h"
#include "engine/resources/resources.h"

namespace engine {

void RegisterAudioClipLoaders() {
  for (const char* ext : {"wav", "ogg"})
    Resources::RegisterLoader<AudioClip>(ext,
                                         [](const std::string& f) { return AudioClip::Load(f); });
}

}  // namespace engine
