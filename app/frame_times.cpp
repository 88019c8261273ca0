/*
 * Sums up the noted durations in one line, sorting a copy so that the recorded order stays
 * untouched.
 */
#include "app/frame_times.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

std::string FrameTimes::Summary() const {
  if (ms_.empty()) return "frame times: no frame drawn";
  std::vector<double> sorted = ms_;
  std::sort(sorted.begin(), sorted.end());
  auto quantile = [&](double q) {
    // With 4 frames the median takes index 2 and p99 index 3, the maximum.
    const auto at = static_cast<std::size_t>(q * static_cast<double>(sorted.size()));
    return sorted[std::min(sorted.size() - 1, at)];
  };
  char line[160];
  std::snprintf(line, sizeof line,
                "frame times: %zu drawn frames, median %.2f ms, p99 %.2f ms, max %.2f ms",
                sorted.size(), quantile(0.5), quantile(0.99), sorted.back());
  return line;
}
