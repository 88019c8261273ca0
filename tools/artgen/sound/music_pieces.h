// The game's three music loops, mono at kMusicRate: the audio device's own rate, so a clip is
// played as it is. (Converting a whole clip to another rate pads its ends with silence, and a
// looping clip then ticks at its seam.)
#pragma once

#include <string>
#include <vector>

namespace artgen::sound {

inline constexpr int kMusicRate = 44100;

// The field's cheerful theme in C major at 120 beats per minute: lead, bass, off-beat chords,
// a bell counter-line in the second half and soft drums.
bool MainTheme(std::vector<float>* out, std::string* error);
// The first ending piece: a slow F major song on a breathy lead over music-box arpeggios.
bool EndingOne(std::vector<float>* out, std::string* error);
// The second ending piece: a G major music-box waltz.
bool EndingTwo(std::vector<float>* out, std::string* error);

}  // namespace artgen::sound
