/*
 * Checks which keyframes a scan yields, and in what order, when playback moves from one frame to
 * another through wraps, turns and resets. Each table row pairs a scan with its expected frames,
 * and a helper drains the scan into a vector, so order and repeats count as well as membership. A
 * second test steps an iterator by hand to show that it keeps its own state.
 */
#include "anim/player/kf_passed_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

using C = KfCrossing;
using S = KfPassedFrames::Since;

// The loop stops only when the iterator equals end(), so a scan that never got there would hang
// the test instead of failing it.
std::vector<int32_t> Frames(const KfPassedFrames& p) {
  std::vector<int32_t> out;
  for (const int32_t f : p) out.push_back(f);
  return out;
}

struct Case {
  const char* name;
  KfPassedFrames scan;
  std::vector<int32_t> frames;
};

// Ranges touching these limits leave no room to step one past the edge: kMax + 1 or kMin - 1 would
// be signed overflow.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Fields: since, from, to, first, last, step, roundTrip, crossing.
TEST(KfPassedFrames, FramesInPlayingOrderOverWrapsAndTurns) {
  // An advance leaves out `from` and includes `to`: 3 to 6 gives 4, 5, 6. Where both are equal,
  // the crossing decides: in 0..9 from 8 to 8, a wrap gives all ten frames, a turn at the end just
  // 9, 8. `step` is the direction before the turn.
  const Case cases[] = {
      {"nothing due", {S::Nothing, 3, 6, 0, 9, 1, false, C::None}, {}},
      {"after a reset: the frame shown", {S::Reset, -1, 4, 0, 9, 1, false, C::None}, {4}},
      {"after a reset outside the range", {S::Reset, -1, 12, 0, 9, 1, false, C::None}, {}},
      {"forward inside the range", {S::Advance, 3, 6, 0, 9, 1, false, C::None}, {4, 5, 6}},
      {"downward inside the range", {S::Advance, 6, 3, 0, 9, -1, false, C::None}, {5, 4, 3}},
      {"still on the same frame", {S::Advance, 5, 5, 0, 9, 1, false, C::None}, {}},
      {"a wrap past the end", {S::Advance, 8, 1, 0, 9, 1, false, C::Wrap}, {9, 0, 1}},
      {"a wrap below the start", {S::Advance, 1, 8, 0, 9, -1, false, C::Wrap}, {0, 9, 8}},
      {"a turn at the end", {S::Advance, 8, 7, 0, 9, 1, true, C::AtEnd}, {9, 8, 7}},
      {"a turn at the start", {S::Advance, 1, 2, 0, 9, -1, true, C::AtStart}, {0, 1, 2}},
      {"a turn back to the frame left", {S::Advance, 8, 8, 0, 9, 1, true, C::AtEnd}, {9, 8}},
      {"a whole loop back to the frame left",
       {S::Advance, 8, 8, 0, 9, 1, false, C::Wrap},
       {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"a turn at the end frame itself", {S::Advance, 9, 9, 0, 9, 1, true, C::AtEnd}, {}},
      {"a turn at the start frame itself", {S::Advance, 0, 0, 0, 9, -1, true, C::AtStart}, {}},
      {"a stop at the end frame", {S::Advance, 9, 9, 0, 9, 1, false, C::AtEnd}, {}},
      {"a one-frame round trip at each turn", {S::Advance, 5, 5, 5, 5, 1, true, C::AtEnd}, {5}},
      {"a one-frame loop", {S::Advance, 5, 5, 5, 5, 1, false, C::Wrap}, {5}},
      // A short range: the turn steps back from its end at once.
      {"a turn in a two-frame range", {S::Advance, 0, 0, 0, 1, 1, true, C::AtEnd}, {1, 0}},
      // Coming from below a narrowed range: in at its end (the wrap), then on from its start.
      {"from below the range", {S::Advance, 0, 3, 2, 6, 1, false, C::None}, {6, 2, 3}},
      // Heading for a frame outside the range: at most one length of it.
      {"towards a frame past the range", {S::Advance, 3, 8, 2, 5, 1, false, C::None}, {4, 5, 2, 3}},
      {"at the top of the int32 range",
       {S::Advance, kMax - 1, kMax - 1, kMax - 1, kMax, 1, false, C::Wrap},
       {kMax, kMax - 1}},
      {"a one-frame round trip at the bottom of the int32 range",
       {S::Advance, kMin, kMin, kMin, kMin, -1, true, C::AtStart},
       {kMin}},
  };
  // EXPECT keeps going after a mismatch, and the name tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(Frames(c.scan), c.frames) << c.name;
}

TEST(KfPassedFrames, IteratesLazilyFromItsOwnCopy) {
  KfPassedFrames p{S::Advance, 0, 9, 0, 9, 1, false, C::None};
  KfPassedFrames::Iterator it = p.begin();
  p.to = 2;  // the iterator holds what it began with
  std::vector<int32_t> seen;
  // Frame 3 lies past the changed `to` of 2, so reaching it proves the copy; the cap ends the loop
  // there, short of 9.
  for (; it != p.end() && seen.size() < 3; ++it) seen.push_back(*it);
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3}));
  // A new begin() does pick up the change.
  EXPECT_EQ(Frames(p), (std::vector<int32_t>{1, 2}));
}

}  // namespace
