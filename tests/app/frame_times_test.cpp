/*
 * Checks the summary line FrameTimes gives for the noted frame durations, including none at all.
 */
#include "app/frame_times.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(FrameTimesTest, SummaryTakesQuantilesAsThePageDoes) {
  struct Case {
    std::vector<double> ms;
    std::string summary;
  };
  // Noted from 100 down to 1, so Summary has to sort. Index floor(0.5 * 100) = 50 then holds 51,
  // and floor(0.99 * 100) = 99 holds 100.
  std::vector<double> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i);  // noted out of order
  const Case cases[] = {
      {{}, "frame times: no frame drawn"},
      {{4.0}, "frame times: 1 drawn frames, median 4.00 ms, p99 4.00 ms, max 4.00 ms"},
      // floor(0.5 * 4) = 2: the upper middle; floor(0.99 * 4) = 3.
      {{3, 1, 4, 2}, "frame times: 4 drawn frames, median 3.00 ms, p99 4.00 ms, max 4.00 ms"},
      {hundred, "frame times: 100 drawn frames, median 51.00 ms, p99 100.00 ms, max 100.00 ms"},
  };
  for (const Case& c : cases) {
    FrameTimes t;
    for (double ms : c.ms) t.Note(ms);
    EXPECT_EQ(t.Summary(), c.summary);
  }
}
