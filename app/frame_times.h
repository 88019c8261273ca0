// The times of the window's drawn frames (display frames that ran at least one world frame),
// for the game's figures: `--frame-times` prints their median, 99th percentile and maximum at
// the end, as the web page reports its own (scripts/web-page-figures.js).
#pragma once

#include <string>
#include <vector>

class FrameTimes {
 public:
  void Note(double ms) { ms_.push_back(ms); }
  // "frame times: N drawn frames, median X ms, p99 Y ms, max Z ms"; the q-quantile is the
  // sorted times' element at floor(q * N), as the page takes it.
  std::string Summary() const;

 private:
  std::vector<double> ms_;
};
