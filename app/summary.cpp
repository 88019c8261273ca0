#include "app/summary.h"

#include "engine/audio/audio_backend.h"
#include "engine/core/device.h"
#include "game/data.h"

namespace {
const char* EndingName(Data::ENDING e) {
  switch (e) {
    case Data::ENDING::NONE:
      return "NONE";
    case Data::ENDING::PHASE_1:
      return "PHASE_1";
    case Data::ENDING::PHASE_2:
      return "PHASE_2";
    case Data::ENDING::LAST:
      return "LAST";
  }
  return "?";
}
// The game's sound setting, and whether anything can be heard: a run without a sound device
// (headless, --mute, no audio output) is silent whatever the setting.
std::string SoundState() {
  if (Data::volume_off == Data::YES) return "off";
  return engine::Audio::backend().name() == "silent"
             ? "silent (no audio output; on in the settings)"
             : "on";
}
}  // namespace

std::string ProgressSummary() {
  int forms = 0;
  for (int32_t on : Data::nimbet_enabled) forms += on == Data::YES;
  return "nimbet: form " + std::to_string(Data::level + 1) + "/" + std::to_string(Data::LEVEL_MAX) +
         ", exp " + std::to_string(Data::exp) + "/" + std::to_string(Data::LEVEL_EXP[Data::level]) +
         ", turn " + std::to_string(Data::game_turn) + ", absorbed " +
         std::to_string(Data::total_nimbet_count) + ", forms seen " + std::to_string(forms) +
         ", ending " + EndingName(Data::ending) + ", sound " + SoundState() + ", language " +
         engine::Device::language() + " (prefix \"" + Data::prefix + "\"), data " +
         engine::Device::persistentDataPath();
}
