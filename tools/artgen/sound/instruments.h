// The voices the music is played on. Each renders one note, release tail included, starting
// and ending at silence.
#pragma once

#include <cstdint>
#include <vector>

namespace artgen::sound {

enum class Instrument {
  kLead,   // bright, round melody voice with a light vibrato
  kFlute,  // soft, breathy melody voice with a slow attack
  kBell,   // music-box bell that rings on after the note
  kBass,   // warm plucked bass
  kPluck,  // short chord stab
  kPad,    // slow swell that holds a chord tone
  kKick,   // soft bass drum
  kSnare,  // light clap
  kHat,    // closed hi-hat tick
};

// One note of `seconds` (the held length; drums ignore it and the pitch) at `hz`. `seed` picks
// the noise of the drums, so the same seed gives the same hit.
std::vector<float> RenderNote(Instrument instrument, double hz, double seconds, int rate,
                              std::uint32_t seed);

}  // namespace artgen::sound
