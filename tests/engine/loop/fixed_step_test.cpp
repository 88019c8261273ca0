#include "engine/loop/fixed_step.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(FixedStep, PaysRealTimeOutInWholeFramesAndDropsStalls) {
  constexpr double kFrame = 1.0 / 60;
  struct Case {
    const char* what;
    std::vector<double> real;  // seconds between display frames
    std::vector<int> frames;   // world frames each pays for
    double dropped;
  };
  const std::vector<Case> cases = {
      {"a 60 Hz display: one each", {kFrame, kFrame, kFrame}, {1, 1, 1}, 0},
      {"a refresh a little early still pays", {kFrame * 0.97, kFrame * 1.03}, {1, 1}, 0},
      {"a 120 Hz display: one every second",
       {kFrame / 2, kFrame / 2, kFrame / 2, kFrame / 2},
       {0, 1, 0, 1},
       0},
      {"a 30 Hz display: two each", {kFrame * 2, kFrame * 2}, {2, 2}, 0},
      {"a stall catches up five frames and drops the rest",
       {kFrame * 20.5, kFrame / 2},
       {5, 1},
       kFrame * 15},
      {"no time, or time running back, pays nothing", {0, -1}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    FixedStep step(kFrame, 5);
    std::vector<int> got;
    for (double r : c.real) got.push_back(step.Advance(r));
    EXPECT_EQ(got, c.frames) << c.what;
    EXPECT_NEAR(step.dropped(), c.dropped, 1e-9) << c.what;
  }
  // A display frame that pays nothing knows how long to wait.
  FixedStep waiting(kFrame, 5);
  EXPECT_EQ(waiting.Advance(kFrame / 2), 0);
  EXPECT_NEAR(waiting.untilNext(), kFrame * 0.45, 1e-12);
  EXPECT_EQ(waiting.Advance(kFrame / 2), 1);
  EXPECT_NEAR(waiting.untilNext(), kFrame * 0.95, 1e-12);
  // Over a long run at a jittery rate no time is gained or lost.
  FixedStep step(kFrame, 5);
  int total = 0;
  for (int i = 0; i < 6000; ++i) total += step.Advance(i % 2 ? kFrame * 0.9 : kFrame * 1.1);
  EXPECT_NEAR(total, 6000, 1);
}

}  // namespace
}  // namespace engine
