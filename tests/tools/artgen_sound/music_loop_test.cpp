/*
 * Checks the way from written music to a finished loop. ParseLine and ParseChord turn text into
 * Note and Chord values; LoopMix takes notes until Finish returns a loop of fixed length, scaled
 * to the peak asked for. Sound that runs past the end, from a ringing note or an echo, must come
 * back at the start.
 */
#include "tools/artgen/sound/music_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/artgen/sound/instruments.h"
#include "tools/artgen/sound/music_notation.h"
#include "tools/artgen/sound/synth_dsp.h"

namespace {

using namespace artgen::sound;

TEST(MusicNotation, ReadsNotesRestsAndAccidentals) {
  struct Case {
    const char* line;
    int midi;            // of the only note
    double beat, beats;  // its start and length
    double end;
  };
  const Case cases[] = {
      {"C4:1", 60, 0, 1, 1},
      {"A4:0.5", 69, 0, 0.5, 0.5},
      {"F#5:2", 78, 0, 2, 2},
      {"Bb4:1", 70, 0, 1, 1},
      {"Cb4:1", 59, 0, 1, 1},
      {"B#3:1", 60, 0, 1, 1},
      {"r:2  E2:1.5", 40, 2, 1.5, 3.5},
  };
  // An octave number belongs to the letter, not to the sounding pitch: Cb4 is one below C4 (60),
  // so 59, and B#3 is 60. A rest moves time on without making a note, so E2 after "r:2" starts at
  // beat 2 and ends at 3.5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<Note> notes;
    double end = 0;
    std::string error;
    ASSERT_TRUE(ParseLine(c.line, 0, &notes, &end, &error)) << error;
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].midi, c.midi);
    EXPECT_DOUBLE_EQ(notes[0].beat, c.beat);
    EXPECT_DOUBLE_EQ(notes[0].beats, c.beats);
    EXPECT_DOUBLE_EQ(end, c.end);
  }
}

TEST(MusicNotation, RefusesMalformedNotesNamingThem) {
  for (const char* bad : {"H4:1", "C4", "C4:0", "C4:x", "C4:-1", "C10:1", "C#:1", "c4:1", "r:"}) {
    SCOPED_TRACE(bad);
    std::vector<Note> notes;
    double end = 0;
    std::string error;
    // The good note in front proves that the error names the faulty token and not just the first
    // one.
    EXPECT_FALSE(ParseLine(std::string("D4:1 ") + bad, 0, &notes, &end, &error));
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
}

TEST(MusicNotation, ReadsChords) {
  struct Case {
    const char* name;
    int root;
    // Semitones above the root, not absolute pitches; the root itself counts from C as 0 and
    // wraps, so Cb is 11.
    std::vector<int> tones;
  };
  const Case cases[] = {
      {"C", 0, {0, 4, 7}},   {"Am", 9, {0, 3, 7}},     {"F#m", 6, {0, 3, 7}},
      {"Bb", 10, {0, 4, 7}}, {"D7", 2, {0, 4, 7, 10}}, {"Cb", 11, {0, 4, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chord chord;
    std::string error;
    ASSERT_TRUE(ParseChord(c.name, &chord, &error)) << error;
    EXPECT_EQ(chord.root, c.root);
    EXPECT_EQ(chord.tones, c.tones);
  }
  std::vector<Chord> chords;
  std::string error;
  EXPECT_FALSE(ParseChords("C G Cmaj F", &chords, &error));
  EXPECT_NE(error.find("Cmaj"), std::string::npos) << error;
}

constexpr int kRate = 8000;

// A note that rings past the loop's end carries on, sample for sample, from the loop's start.
TEST(LoopMix, ANoteOverTheEndCarriesOnFromTheStart) {
  const double bpm = 120;  // half a second a beat
  LoopMix mix(kRate, bpm, 4);
  // Starts at beat 3.5 of 4 and lasts one beat, so half of it lies past the end.
  const Note note{3.5, 1.0, 69};
  mix.Add(Instrument::kPad, note, 1.0);
  std::vector<float> loop = mix.Finish(0.5);
  ASSERT_EQ(loop.size(), static_cast<std::size_t>(2 * kRate));
  std::vector<float> alone = RenderNote(Instrument::kPad, NoteHz(69), 0.5, kRate, 0);
  // From sample 14000 to the loop's end at 16000 are 2000 samples, kRate / 4. A shorter note would
  // never wrap and the test would prove nothing.
  ASSERT_GT(alone.size(), static_cast<std::size_t>(kRate / 4)) << "the note must reach the start";
  // The comparison is by magnitude, so the peak may be negative; the check below takes its
  // absolute value before scaling to the 0.5 given to Finish.
  double peak = *std::max_element(alone.begin(), alone.end(),
                                  [](float a, float b) { return std::fabs(a) < std::fabs(b); });
  const std::size_t start = static_cast<std::size_t>(3.5 * kRate / 2);
  for (std::size_t i = 0; i < alone.size(); ++i)
    ASSERT_NEAR(loop[(start + i) % loop.size()], alone[i] * 0.5 / std::fabs(peak), 1e-5) << i;
}

TEST(LoopMix, EchoRepeatsTheSentNoteAndWrapsRoundTheLoop) {
  LoopMix mix(kRate, 60, 4);  // a second a beat
  mix.SetEcho(3.0, 0.5, 2);   // taps at 3 s and, round the loop, at 2 s
  mix.Add(Instrument::kBell, {0, 0.25, 81}, 1.0, true);
  std::vector<float> loop = mix.Finish(0.8);
  auto peak_near = [&](double second) {
    double p = 0;
    for (int i = 0; i < kRate / 4; ++i)
      p = std::max(
          p, static_cast<double>(std::fabs(loop[static_cast<std::size_t>(second * kRate) + i])));
    return p;
  };
  // With a feedback of 0.5 each tap is half the one before: 0.8, then 0.4 at 3 s, then 0.2 at 6 s,
  // which is 2 s in a loop of 4 s.
  EXPECT_NEAR(peak_near(0), 0.8, 0.01);
  EXPECT_NEAR(peak_near(3), 0.4, 0.02);
  EXPECT_NEAR(peak_near(2), 0.2, 0.02);
  EXPECT_LT(peak_near(1.5), 0.001);
}

}  // namespace
