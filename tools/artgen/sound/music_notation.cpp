/*
 * Turns hand-written note lines and chord names into timed MIDI notes and chord tones. A line is
 * cut at spaces into views of the caller's text, and a shared pitch reader then takes the letter
 * and accidental off the front of a token, leaving the rest to its caller. The list parsers append
 * as they go, so after a failure the items read before the bad token remain in the caller's
 * vector.
 */
#include "tools/artgen/sound/music_notation.h"

#include <charconv>

namespace artgen::sound {
namespace {

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Reads a letter and its accidental from the front of `s`: semitones above the octave's C
// (-1 for Cb, 12 for B#). False when `s` does not start with a letter.
bool ReadPitch(std::string_view& s, int* semitone) {
  static constexpr int kNatural[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (s.empty() || s[0] < 'A' || s[0] > 'G') return false;
  *semitone = kNatural[s[0] - 'A'];
  s.remove_prefix(1);
  if (!s.empty() && (s[0] == '#' || s[0] == 'b')) {
    *semitone += s[0] == '#' ? 1 : -1;
    s.remove_prefix(1);
  }
  return true;
}

bool ParseBeats(std::string_view s, double* beats) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, *beats);
  // The whole text must be consumed, so "1x" fails, and the > 0 test also turns away "nan".
  return ec == std::errc() && ptr == end && *beats > 0;
}

}  // namespace

bool ParseLine(std::string_view line, double start_beat, std::vector<Note>* notes, double* end_beat,
               std::string* error) {
  double beat = start_beat;
  for (std::string_view token : Tokens(line)) {
    std::size_t colon = token.find(':');
    double beats = 0;
    if (colon == std::string_view::npos || !ParseBeats(token.substr(colon + 1), &beats)) {
      *error = "bad note length in \"" + std::string(token) + "\"";
      return false;
    }
    std::string_view pitch = token.substr(0, colon);
    if (pitch != "r") {
      int semitone = 0;
      // ReadPitch has to run first because it shortens `pitch`; what remains must be a single
      // octave digit, so "C10:1" fails.
      if (!ReadPitch(pitch, &semitone) || pitch.size() != 1 || pitch[0] < '0' || pitch[0] > '8') {
        *error = "bad note name in \"" + std::string(token) + "\"";
        return false;
      }
      // The octave number belongs to the letter, so Cb4 is the B just below middle C.
      int octave = pitch[0] - '0';
      // C4 gives 12 * 5 + 0 = 60, and Cb4 gives 60 - 1 = 59.
      notes->push_back({beat, beats, 12 * (octave + 1) + semitone});
    }
    beat += beats;
  }
  *end_beat = beat;
  return true;
}

bool ParseChord(std::string_view name, Chord* chord, std::string* error) {
  std::string_view rest = name;
  int root = 0;
  bool named = ReadPitch(rest, &root);
  bool minor = !rest.empty() && rest[0] == 'm';
  if (minor) rest.remove_prefix(1);
  bool seventh = !rest.empty() && rest[0] == '7';
  if (seventh) rest.remove_prefix(1);
  if (!named || !rest.empty()) {
    *error = "bad chord \"" + std::string(name) + "\"";
    return false;
  }
  // Adding 12 first keeps the remainder from going negative: Cb gives (-1 + 12) % 12 = 11, and B#
  // gives 24 % 12 = 0.
  chord->root = (root + 12) % 12;
  chord->tones = {0, minor ? 3 : 4, 7};
  if (seventh) chord->tones.push_back(10);
  return true;
}

bool ParseChords(std::string_view line, std::vector<Chord>* chords, std::string* error) {
  for (std::string_view token : Tokens(line)) {
    Chord chord;
    if (!ParseChord(token, &chord, error)) return false;
    chords->push_back(chord);
  }
  return true;
}

}  // namespace artgen::sound
