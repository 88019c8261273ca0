/*
 * Renders a fixed table of clips and writes each one as a WAV file under the asset root. Effects,
 * which have no way to report failure, are wrapped to share the signature of the music pieces,
 * which do. Clips are handled one at a time in table order, and the first failure ends the run
 * with the earlier files left in place.
 */
#include "tools/artgen/sound/sound_synth.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <system_error>
#include <vector>

#include "tools/artgen/sound/music_pieces.h"
#include "tools/artgen/sound/sound_effects.h"
#include "tools/artgen/sound/wav_file.h"

namespace artgen {
namespace {

using Render = std::function<bool(std::vector<float>*, std::string*)>;

struct Clip {
  const char* path;  // under the asset root
  int rate;
  Render render;
};

Render Effect(std::vector<float> (*make)()) {
  return [make](std::vector<float>* out, std::string*) {
    *out = make();
    return true;
  };
}

const std::vector<Clip>& Clips() {
  using namespace sound;
  // The rate goes into the file's header and nothing here resamples, so it has to be the rate the
  // render function worked at.
  static const std::vector<Clip> clips = {
      {"se/jump.wav", kEffectRate, Effect(JumpEffect)},
      {"se/mix.wav", kEffectRate, Effect(MixEffect)},
      {"se/touch.wav", kEffectRate, Effect(TouchEffect)},
      {"se/attack.wav", kEffectRate, Effect(AttackEffect)},
      {"se/pull.wav", kEffectRate, Effect(PullEffect)},
      {"bgm/main.wav", kMusicRate, MainTheme},
      {"bgm/ending_1.wav", kMusicRate, EndingOne},
      {"bgm/ending_2.wav", kMusicRate, EndingTwo},
  };
  return clips;
}

// True when `file` already holds exactly `bytes`.
bool HoldsBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::error_code ec;
  // A missing file sets `ec` and so counts as out of date. Equal sizes also let the comparison
  // below cover the whole file.
  if (std::filesystem::file_size(file, ec) != bytes.size() || ec) return false;
  std::ifstream in(file, std::ios::binary);
  std::vector<char> now(bytes.size());
  in.read(now.data(), static_cast<std::streamsize>(now.size()));
  // Plain char may be signed; without the cast a byte of 255 would read as -1 and never match.
  return in && std::equal(now.begin(), now.end(), bytes.begin(),
                          [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Writes the file unless it is already up to date, so its time stamp moves only on a change.
bool WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
               std::string* error) {
  if (HoldsBytes(file, bytes)) return true;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // The error code is tested, not the return value, which is also false when the folder already
  // exists.
  if (ec) {
    *error = "cannot make the folder " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a late error such as a full disk shows in the test
  // that follows.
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
    std::vector<float> samples;
    if (!clip.render(&samples, error)) return false;
    if (!WriteFile(assetRoot / clip.path, sound::EncodeMonoWav(samples, clip.rate), error))
      return false;
  }
  return true;
}

}  // namespace artgen
