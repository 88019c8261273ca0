/*
 * Turns three hand-written scores into finished music loops. Each piece parses its chords and
 * melody, sizes a mix from the number of chords, lays the melody over the whole loop and then adds
 * an accompaniment bar by bar from the chord of that bar. Only the melody feeds the echo. A score
 * that fails to parse or does not add up stops the piece before anything is mixed, leaving the
 * output untouched.
 */
#include "tools/artgen/sound/music_pieces.h"

#include <cmath>

#include "tools/artgen/sound/music_loop.h"
#include "tools/artgen/sound/music_notation.h"

namespace artgen::sound {
namespace {

// Low enough to leave room for an effect over it: the mix stays under -3 dBFS.
constexpr double kMusicPeak = 0.34;  // about -9.4 dBFS

// One piece as text, in the notation of music_notation.h. The beats per bar tie the two strings
// together: they say how long a melody the chords call for.
struct Score {
  const char* name;
  double bpm;
  int beats_per_bar;
  const char* chords;  // one per bar
  const char* melody;
};

// Parses the score and checks that the melody fills every bar of the chords.
bool ReadScore(const Score& score, std::vector<Chord>* chords, std::vector<Note>* melody,
               std::string* error) {
  double end = 0;
  if (!ParseChords(score.chords, chords, error) ||
      !ParseLine(score.melody, 0, melody, &end, error)) {
    *error = std::string(score.name) + ": " + *error;
    return false;
  }
  double beats = static_cast<double>(chords->size()) * score.beats_per_bar;
  // Note lengths are summed as doubles, hence the tolerance. Rests count, so a melody that stops
  // early has to be filled up with one.
  if (std::fabs(end - beats) > 1e-9) {
    *error = std::string(score.name) + ": the melody runs " + std::to_string(end) +
             " beats but the chords " + std::to_string(beats);
    return false;
  }
  return true;
}

// The chord tone `tone` of `chord` placed in the octave at or above `low` (a MIDI note).
int Voice(const Chord& chord, int tone, int low) {
  int pc = (chord.root + tone) % 12;
  // C++ remainders keep the sign, so 12 is added before the second one to land in 0 to 11. The B
  // of a G chord (7 + 4 = 11) with low 55: -44 % 12 is -8, which becomes 4 and gives note 59. Each
  // tone is placed on its own, so a third or fifth may end up below the root.
  int midi = low + ((pc - low) % 12 + 12) % 12;
  return midi;
}

void AddMelody(LoopMix& mix, Instrument instrument, const std::vector<Note>& melody, double level,
               int transpose) {
  // Works on a copy of each note, so the same melody can be added again with another voice or
  // transposition.
  for (Note note : melody) {
    note.midi += transpose;
    // A light accent on the strong beats keeps the line from sounding mechanical.
    double accent = std::fmod(note.beat, 2.0) == 0.0 ? 1.0 : 0.88;
    mix.Add(instrument, note, level * accent, true);
  }
}

// The accompaniment of one bar of the main theme: bass, chords, the bell line of the second
// half and the drums.
void AddMainBar(LoopMix& mix, const Chord& c, std::size_t bar) {
  // Four beats to the bar are built in here, matching the main theme's score.
  const double b = static_cast<double>(bar) * 4;
  int root = Voice(c, 0, 40);
  // Seven semitones above the root as placed, not passed through Voice, so the fifth is always the
  // higher of the two: 48 and 55 for C.
  int fifth = root + 7;
  // A bouncing bass: root, fifth with a pickup, root, fifth.
  for (const Note& n : {Note{b, 0.9, root}, Note{b + 1, 0.45, fifth}, Note{b + 1.5, 0.45, root},
                        Note{b + 2, 0.9, root}, Note{b + 3, 0.9, fifth}})
    mix.Add(Instrument::kBass, n, 0.34);
  // One stab in the middle of each beat, between the bass notes that fall on the beats.
  for (int off = 0; off < 4; ++off)
    for (int tone : c.tones)
      mix.Add(Instrument::kPluck, {b + off + 0.5, 0.3, Voice(c, tone, 55)}, 0.06);
  for (int tone : c.tones) mix.Add(Instrument::kPad, {b, 3.8, Voice(c, tone, 60)}, 0.03);
  // The second half of the 16-bar theme. Steps 0 to 2 take the chord's first three tones, so a
  // chord needs at least three; step 3 returns to the root an octave up. A C chord gives 72, 76,
  // 79, 84.
  if (bar >= 8)
    for (int step = 0; step < 4; ++step)
      mix.Add(Instrument::kBell,
              {b + step, 1, Voice(c, c.tones[step % 3], 72) + (step == 3 ? 12 : 0)}, 0.07);
  // RenderNote ignores length and pitch for drums; those values only complete the note.
  mix.Add(Instrument::kKick, {b, 0.5, 36}, 0.5);
  mix.Add(Instrument::kKick, {b + 2, 0.5, 36}, 0.45);
  mix.Add(Instrument::kSnare, {b + 1, 0.5, 60}, 0.16);
  mix.Add(Instrument::kSnare, {b + 3, 0.5, 60}, 0.16);
  // An extra, softer clap on the last half beat of every fourth bar leads into the next phrase.
  if (bar % 4 == 3) mix.Add(Instrument::kSnare, {b + 3.5, 0.5, 60}, 0.09);
  // The ticks between the beats are the louder ones, 0.07 against 0.045.
  for (int eighth = 0; eighth < 8; ++eighth)
    mix.Add(Instrument::kHat, {b + eighth * 0.5, 0.25, 90}, eighth % 2 ? 0.07 : 0.045);
}

}  // namespace

bool MainTheme(std::vector<float>* out, std::string* error) {
  // Each melody row is one bar of four beats, 16 rows for 16 chords. The closing rest is part of
  // the count: without it the melody would end at 63 beats and be refused.
  static const Score kScore = {"main", 120, 4, "C G Am F C G F G F G Em Am Dm G C G",
                               "C5:0.5 E5:0.5 G5:1 E5:0.5 G5:0.5 C6:1 "
                               "B5:1 A5:0.5 G5:0.5 D5:2 "
                               "C5:0.5 E5:0.5 A5:1 G5:0.5 A5:0.5 C6:1 "
                               "A5:1 G5:0.5 F5:0.5 C5:2 "
                               "E5:0.5 G5:0.5 C6:1 D6:0.5 C6:0.5 B5:0.5 G5:0.5 "
                               "A5:1 B5:0.5 A5:0.5 G5:2 "
                               "F5:0.5 A5:0.5 C6:1 A5:0.5 F5:0.5 E5:0.5 F5:0.5 "
                               "G5:1.5 r:0.5 D5:0.5 E5:0.5 F5:0.5 G5:0.5 "
                               "A5:1.5 G5:0.5 F5:1 A5:1 "
                               "G5:1.5 F5:0.5 E5:1 D5:1 "
                               "E5:0.5 G5:0.5 B5:1 A5:0.5 G5:0.5 E5:1 "
                               "A5:1.5 G5:0.5 E5:1 C5:1 "
                               "D5:0.5 F5:0.5 A5:1 G5:0.5 F5:0.5 D5:1 "
                               "G5:0.5 A5:0.5 B5:1 D6:1 B5:1 "
                               "C6:1 G5:0.5 E5:0.5 C5:1 E5:1 "
                               "D5:0.5 E5:0.5 F5:0.5 G5:0.5 B5:1 r:1"};
  std::vector<Chord> chords;
  std::vector<Note> melody;
  if (!ReadScore(kScore, &chords, &melody, error)) return false;
  // The 4 has to agree with the score's beats per bar, which only ReadScore uses. 16 bars make 64
  // beats, or 32 seconds at 120 beats per minute.
  LoopMix mix(kMusicRate, kScore.bpm, static_cast<double>(chords.size()) * 4);
  // Three quarters of a beat, 0.375 seconds at this tempo, so the repeats of a note on the beat
  // fall between the beats at first.
  mix.SetEcho(0.75, 0.28, 3);
  AddMelody(mix, Instrument::kLead, melody, 0.30, 0);
  for (std::size_t bar = 0; bar < chords.size(); ++bar) AddMainBar(mix, chords[bar], bar);
  *out = mix.Finish(kMusicPeak);
  return true;
}

bool EndingOne(std::vector<float>* out, std::string* error) {
  static const Score kScore = {"ending_1", 88, 4, "F Am Bb F Dm Bb Gm C",
                               "C5:1 F5:1 A5:2 "
                               "G5:1 A5:1 E5:2 "
                               "F5:1 D5:1 Bb4:1 D5:1 "
                               "C5:3 r:1 "
                               "D5:1 F5:1 A5:2 "
                               "Bb5:1 A5:1 F5:2 "
                               "G5:1 Bb5:1 A5:1 G5:1 "
                               "E5:2 G5:1 r:1"};
  std::vector<Chord> chords;
  std::vector<Note> melody;
  if (!ReadScore(kScore, &chords, &melody, error)) return false;
  LoopMix mix(kMusicRate, kScore.bpm, static_cast<double>(chords.size()) * 4);
  mix.SetEcho(1.5, 0.3, 3);
  AddMelody(mix, Instrument::kFlute, melody, 0.32, 0);
  for (std::size_t bar = 0; bar < chords.size(); ++bar) {
    const Chord& c = chords[bar];
    const double b = static_cast<double>(bar) * 4;
    // Held just short of the four-beat bar, so the next bar's root gets its own attack.
    mix.Add(Instrument::kBass, {b, 3.8, Voice(c, 0, 38)}, 0.30);
    for (int tone : c.tones) mix.Add(Instrument::kPad, {b, 3.9, Voice(c, tone, 57)}, 0.045);
    // Music-box arpeggio up and down the chord in eighths.
    static constexpr int kSteps[] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (int i = 0; i < 8; ++i) {
      int step = kSteps[i];
      // Step 3 is not an index into the tones but the root an octave higher. An F chord plays 65,
      // 69, 72, 77 and back down; in B flat the third tone wraps down to 65, below its root at 70.
      int midi = step == 3 ? Voice(c, 0, 65) + 12 : Voice(c, c.tones[step], 65);
      mix.Add(Instrument::kBell, {b + i * 0.5, 0.5, midi}, i == 0 ? 0.09 : 0.07);
    }
  }
  *out = mix.Finish(kMusicPeak);
  return true;
}

bool EndingTwo(std::vector<float>* out, std::string* error) {
  static const Score kScore = {"ending_2", 92, 3, "G D Em C G Am D D",
                               "D5:1 G5:1 B5:1 "
                               "A5:2 F#5:1 "
                               "G5:1 E5:1 B4:1 "
                               "C5:2 E5:1 "
                               "D5:1 G5:1 B5:1 "
                               "C6:2 A5:1 "
                               "F#5:1 A5:1 D6:1 "
                               "C6:1 B5:1 A5:1"};
  std::vector<Chord> chords;
  std::vector<Note> melody;
  if (!ReadScore(kScore, &chords, &melody, error)) return false;
  // Three beats to the bar, here and in the bar start below, as in the score; 8 bars make 24
  // beats.
  LoopMix mix(kMusicRate, kScore.bpm, static_cast<double>(chords.size()) * 3);
  mix.SetEcho(1.0, 0.25, 3);
  AddMelody(mix, Instrument::kBell, melody, 0.36, 0);
  // The same tune an octave lower and much softer, putting a sustained voice under the bells.
  AddMelody(mix, Instrument::kFlute, melody, 0.10, -12);
  for (std::size_t bar = 0; bar < chords.size(); ++bar) {
    const Chord& c = chords[bar];
    const double b = static_cast<double>(bar) * 3;
    mix.Add(Instrument::kBass, {b, 2.8, Voice(c, 0, 40)}, 0.30);
    // The waltz pattern: the bass takes the first beat and the chord stabs the other two.
    for (int beat = 1; beat < 3; ++beat)
      for (int tone : c.tones)
        mix.Add(Instrument::kPluck, {b + beat, 0.5, Voice(c, tone, 55)}, 0.05);
    for (int tone : c.tones) mix.Add(Instrument::kPad, {b, 2.9, Voice(c, tone, 60)}, 0.03);
  }
  *out = mix.Finish(kMusicPeak);
  return true;
}

}  // namespace artgen::sound
