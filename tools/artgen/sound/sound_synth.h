// The game's sounds, synthesized from code: the field's effects and the three music loops.
#pragma once

#include <filesystem>
#include <string>

namespace artgen {

// Writes se/jump.wav, se/mix.wav, se/touch.wav, se/attack.wav, se/pull.wav, bgm/main.wav,
// bgm/ending_1.wav and bgm/ending_2.wav under assetRoot (folders made as needed). The same
// build always writes the same bytes. False, with *error naming the file, when one cannot be
// written.
bool WriteSounds(const std::filesystem::path& assetRoot, std::string* error);

}  // namespace artgen
