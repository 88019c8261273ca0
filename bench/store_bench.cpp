// Latency of one durable write: SetInt + Flush on the SQLite file store, as every progress
// change of the game does. Reports Google Benchmark's per-repetition aggregates and, as user
// counters, the median and 99th percentile of the single operations of each run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/sqlite_store.h"

namespace {

class ScratchStore {
 public:
  ScratchStore() {
    char templ[] = "/tmp/nimbet_store_bench_XXXXXX";
    dir_ = mkdtemp(templ);
    store_ = engine::SqliteStore::Open(dir_ + "/prefs.sqlite");
  }
  ~ScratchStore() {
    store_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  engine::SqliteStore* get() { return store_.get(); }

 private:
  std::string dir_;
  std::unique_ptr<engine::SqliteStore> store_;
};

void ReportPercentiles(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

// keys: how many keys one flush commits (1 = a counter; 3 = a level-up of UpdateExp).
void BM_SetIntFlush(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  ScratchStore scratch;
  engine::SqliteStore* store = scratch.get();
  if (!store) {
    state.SkipWithError("store did not open");
    return;
  }
  std::vector<std::string> names;
  for (int k = 0; k < keys; ++k) names.push_back("KEY_" + std::to_string(k));
  std::vector<double> ms;
  ms.reserve(100000);
  int32_t value = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (const std::string& name : names) store->SetInt(name, ++value);
    bool ok = store->Flush();
    auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ok);
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  ReportPercentiles(state, ms);
}

BENCHMARK(BM_SetIntFlush)->Arg(1)->Arg(3)->Repetitions(5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
