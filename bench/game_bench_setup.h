// What the game's benchmarks share: the thread's CPU clock (other processes taking the core do
// not count) and the flags of a headless run on a fresh data folder.
#pragma once

#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/flags.h"

inline double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A headless run of one seed and clock in a fresh folder named after the benchmark and case;
// NIMBET_BENCH_ASSETS picks another asset folder.
inline AppFlags BenchFlags(const std::string& bench, const std::string& name, const char* lang) {
  AppFlags f;
  f.headless = true;
  f.data_dir = (std::filesystem::temp_directory_path() / ("nimbet_" + bench + "_" + name)).string();
  std::filesystem::remove_all(f.data_dir);
  std::filesystem::create_directories(f.data_dir);
  const char* assets = std::getenv("NIMBET_BENCH_ASSETS");
  if (assets && *assets) f.asset_root = assets;
  f.clock_ticks = 638000000000000000;
  f.seed = 1;
  f.lang = lang;
  return f;
}
