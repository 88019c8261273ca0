// A small text notation for writing tunes by hand.
//
// A line is a list of notes "<name><octave>:<beats>" separated by spaces, e.g. "C5:1 F#4:0.5";
// "r:<beats>" is a rest. Names are C D E F G A B, each optionally followed by '#' (sharp) or
// 'b' (flat); C4 is middle C. Chords are written as "C", "Am", "F#m", "Bb", "D7" (root, 'm' for
// minor, '7' for an added minor seventh).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace artgen::sound {

struct Note {
  double beat = 0;   // start, in beats from the loop's start
  double beats = 0;  // length in beats
  int midi = 0;      // MIDI note number
};

// The notes of `line`, the first starting at `start_beat`. *end_beat is where the line ends
// (rests count). False, with *error naming the token, on a malformed note.
bool ParseLine(std::string_view line, double start_beat, std::vector<Note>* notes, double* end_beat,
               std::string* error);

struct Chord {
  int root = 0;            // pitch class, 0 = C
  std::vector<int> tones;  // semitones above the root, starting with 0
};

// False, with *error, on a malformed chord name.
bool ParseChord(std::string_view name, Chord* chord, std::string* error);

// Chord names separated by spaces, one per bar.
bool ParseChords(std::string_view line, std::vector<Chord>* chords, std::string* error);

}  // namespace artgen::sound
