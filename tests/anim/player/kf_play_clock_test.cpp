#include "anim/player/kf_play_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using D = KfAnimePlayDirection;

// Range 0..9, the direction set (which rewinds), then the frame put at from.
KfPlayClock Clock(D dir, int32_t playCount, float from) {
  KfPlayClock c;
  c._endAnimeFrame = 9;
  c.SetPlayDirection(dir);
  c.PlayCount = playCount;
  c._animeFrame = from;
  return c;
}

// Both phases with nothing between them; counts the crossings that finished the play.
int Step(KfPlayClock& c, float dt, float fps = 10) {
  const KfPlayClock::Crossed crossed = c.Advance(dt, fps);
  c.Land(crossed);
  return crossed.finished ? 1 : 0;
}

TEST(KfPlayClock, AdvanceWrapsTurnsAndCounts) {
  struct Case {
    const char* name;
    D dir;
    int32_t playCount;
    float from;
    std::vector<float> dts;  // seconds at 10 fps
    float frame;
    KfCrossing crossing;  // of the last step
    bool playing;
    int finished;
    int32_t plays;
  };
  using K = KfCrossing;
  const Case cases[] = {
      {"inside the range", D::Forward, 1, 3, {0.25f}, 5.5f, K::None, true, 0, 0},
      {"a wrap keeps the overshoot", D::Forward, 0, 9, {0.25f}, 1.5f, K::Wrap, true, 0, 0},
      {"a long wrap keeps the remainder", D::Forward, 0, 0, {2.35f}, 3.5f, K::Wrap, true, 0, 0},
      {"the play count holds the end", D::Forward, 1, 9, {0.25f}, 9, K::AtEnd, false, 1, 1},
      {"reverse wraps below the start", D::Reverse, 0, 0, {0.05f}, 9.5f, K::Wrap, true, 0, 0},
      {"reverse holds the start", D::Reverse, 1, 0, {0.05f}, 0, K::AtStart, false, 1, 1},
      {"a turn is not a play", D::RoundTrip, 1, 9, {0.15f}, 8.5f, K::AtEnd, true, 0, 0},
      {"the way back is", D::RoundTrip, 1, 9, {0.15f, 0.9f, 0.1f}, 0.5f, K::AtStart, false, 1, 1},
      {"reverse round trip", D::ReverseRoundTrip, 1, 0, {0.05f}, 0.5f, K::AtStart, true, 0, 0},
      // Eight steps of five frames end the second play; the ninth finds the clock stopped.
      {"two plays", D::RoundTrip, 2, 0, std::vector<float>(9, 0.5f), 2, K::AtStart, false, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KfPlayClock clock = Clock(c.dir, c.playCount, c.from);
    int finished = 0;
    for (float dt : c.dts) finished += Step(clock, dt);
    EXPECT_FLOAT_EQ(clock._animeFrame, c.frame);
    EXPECT_EQ(clock.crossing(), c.crossing);
    EXPECT_EQ(clock.IsPlaying(), c.playing);
    EXPECT_EQ(clock.IsAnimationFinished(), !c.playing);
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(clock.currentPlayCount(), c.plays);
  }
}

// The end-of-play work runs between the phases: it sees the frame past the end, and what it
// changes is what the frame lands by.
TEST(KfPlayClock, TheFrameLandsByWhatTheEndOfPlayWorkChanged) {
  {
    KfPlayClock c = Clock(D::Forward, 1, 9.5f);
    const KfPlayClock::Crossed crossed = c.Advance(0.1f, 10);
    EXPECT_TRUE(crossed.end && crossed.finished);
    EXPECT_FLOAT_EQ(c._animeFrame, 10.5f);
    EXPECT_FALSE(c.IsPlaying());
    c.Land(crossed);
    EXPECT_FLOAT_EQ(c._animeFrame, 9);
  }
  {
    KfPlayClock c = Clock(D::Forward, 1, 9.5f);
    const KfPlayClock::Crossed crossed = c.Advance(0.1f, 10);
    c._animeFrame = 4.25f;  // put back inside the range: it stays
    c.Land(crossed);
    EXPECT_FLOAT_EQ(c._animeFrame, 4.25f);
    EXPECT_EQ(c.crossing(), KfCrossing::None);
  }
  {
    // A reverse pass down a range ending at 3, turned forward keeping the frame: held at 3.
    KfPlayClock c = Clock(D::Forward, 1, 8);
    c._endAnimeFrame = 3;
    c.SetPlayDirection(D::Reverse, true);
    const KfPlayClock::Crossed crossed = c.Advance(0.1f, 10);
    c.SetPlayDirection(D::Forward, true);
    c.Land(crossed);
    EXPECT_FLOAT_EQ(c._animeFrame, 3);
    EXPECT_EQ(c.PlayDirection(), D::Forward);
  }
  {
    // A restart between the phases: the rewound frame stays and the play goes on.
    KfPlayClock c = Clock(D::Forward, 1, 9.5f);
    const KfPlayClock::Crossed crossed = c.Advance(0.1f, 10);
    const uint32_t resets = c.resets();
    c.ResetAnimationStatus();
    c.Play();
    c.Land(crossed);
    EXPECT_FLOAT_EQ(c._animeFrame, 0);
    EXPECT_TRUE(c.IsPlaying());
    EXPECT_EQ(c.currentPlayCount(), 0);
    EXPECT_NE(c.resets(), resets);
  }
}

TEST(KfPlayClock, ResetRewindsByDirectionAndClearStops) {
  KfPlayClock c;
  c._startAnimeFrame = 2;
  c._endAnimeFrame = 7;
  c.SetPlayDirection(D::ReverseRoundTrip);
  EXPECT_FLOAT_EQ(c._animeFrame, 7);
  EXPECT_EQ(c.currentStepSign(), -1);
  EXPECT_EQ(c.prevStepSign(), -1);
  EXPECT_FLOAT_EQ(c.prevFrame(), -1);
  EXPECT_EQ(c.playFrameLength(), 6);
  EXPECT_TRUE(c.IsRoundTrip());
  c._animeFrame = 5;
  c.SetPlayDirection(D::Forward, true);
  EXPECT_FLOAT_EQ(c._animeFrame, 5);
  EXPECT_EQ(c.currentStepSign(), 1);

  c.PlayCount = 3;
  c.Speed = 2;
  c.Clear();
  EXPECT_FALSE(c.IsPlaying());
  EXPECT_EQ(c.PlayCount, 0);
  EXPECT_EQ(c.Speed, 1);
  EXPECT_EQ(c.PlayDirection(), D::Forward);
  EXPECT_FLOAT_EQ(c._animeFrame, 2);  // rewound to the start the range had
  EXPECT_EQ(c._startAnimeFrame, 0);
  EXPECT_EQ(c._endAnimeFrame, 0);
  EXPECT_EQ(c.playFrameLength(), 0);
}

// What the keys fire next: the frame shown after a reset, the frames an advance passed (against
// the direction when the speed is negative), nothing once fired.
TEST(KfPlayClock, PassedFramesFollowTheLastAdvance) {
  auto frames = [](const KfPlayClock& c) {
    std::vector<int32_t> out;
    for (const int32_t f : c.PassedFrames()) out.push_back(f);
    return out;
  };
  KfPlayClock c = Clock(D::Forward, 0, 0);
  EXPECT_EQ(frames(c), (std::vector<int32_t>{0}));
  c.KeysFired();
  EXPECT_TRUE(frames(c).empty());
  c._animeFrame = 8.5f;
  Step(c, 0.3f);  // 11.5 wraps to 1.5
  EXPECT_EQ(frames(c), (std::vector<int32_t>{9, 0, 1}));
  c.KeysFired();
  c.KeysOfFrameShownDue();
  EXPECT_EQ(frames(c), (std::vector<int32_t>{1}));

  KfPlayClock back = Clock(D::Forward, 0, 2.5f);
  back.Speed = -1;
  Step(back, 0.3f);  // -0.5 wraps to 9.5
  EXPECT_EQ(frames(back), (std::vector<int32_t>{1, 0, 9}));

  KfPlayClock trip = Clock(D::RoundTrip, 0, 8);
  Step(trip, 0.35f);  // 11.5 turns to 7.5
  EXPECT_EQ(frames(trip), (std::vector<int32_t>{9, 8, 7}));
}

}  // namespace
