#include "tools/artgen/sound/sound_synth.h"

#include <fstream>
#include <functional>
#include <system_error>
#include <vector>

#include "tools/artgen/sound/sound_effects.h"
#include "tools/artgen/sound/wav_file.h"

namespace artgen {
namespace {

struct Clip {
  const char* path;  // under the asset root
  int rate;
  std::function<std::vector<float>()> render;
};

const std::vector<Clip>& Clips() {
  using namespace sound;
  static const std::vector<Clip> clips = {
      {"se/jump.wav", kEffectRate, JumpEffect},   {"se/mix.wav", kEffectRate, MixEffect},
      {"se/touch.wav", kEffectRate, TouchEffect}, {"se/attack.wav", kEffectRate, AttackEffect},
      {"se/pull.wav", kEffectRate, PullEffect},
  };
  return clips;
}

bool WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
               std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    *error = "cannot make the folder " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace

bool WriteSounds(const std::filesystem::path& assetRoot, std::string* error) {
  for (const Clip& clip : Clips()) {
    std::vector<float> samples = clip.render();
    if (!WriteFile(assetRoot / clip.path, sound::EncodeMonoWav(samples, clip.rate), error))
      return false;
  }
  return true;
}

}  // namespace artgen
