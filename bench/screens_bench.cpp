// The ending and the book in the headless main scene: CPU time and heap allocations per
// frame. A whole ending (200 s of frames) allocates only on the frames where a step shows a
// new line, poses the creature or starts a new sequence; an open book over a still field
// allocates nothing from frame to frame.
//
// Assets: NIMBET_BENCH_ASSETS, else build/assets beside the executable. With
// NIMBET_BENCH_TRAP_ALLOC=1 the first allocation of a measured book frame aborts (for a
// debugger).
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_session.h"
#include "app/main_scene.h"
#include "bench/game_bench_setup.h"
#include "engine/core/log.h"
#include "engine/store/store.h"
#include "game/game_main.h"
#include "game/nimbet_manager.h"
#include "shell/book.h"
#include "shell/manager.h"
#include "tests/support/alloc_counter.h"

namespace {

std::unique_ptr<GameSession> StartWith(const AppFlags& flags, int ending_phase) {
  {
    auto store = engine::Store::OpenFile(flags.data_dir + "/prefs.sqlite");
    store->SetInt("NIMBET_LEVEL", 10);
    store->SetInt("ENDING_PHASE", ending_phase);
    store->Flush();
  }
  auto host = std::make_unique<GameSession>(flags);
  if (!host->Start()) return nullptr;
  return host;
}

// Runs frames one by one; counts the heap allocations and the frames that made any.
struct FrameCount {
  long long allocs = 0;
  long long frames_with_allocs = 0;
  double cpu = 0;
  void Run(GameSession& host, int frames) {
    const double cpu0 = ThreadCpuSeconds();
    for (int i = 0; i < frames; ++i) {
      const long long before = test::AllocationCount();
      host.RunFrames(1);
      const long long made = test::AllocationCount() - before;
      allocs += made;
      frames_with_allocs += made > 0;
    }
    cpu += ThreadCpuSeconds() - cpu0;
  }
};

void WholeEnding(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  constexpr int kFrames = 200 * 60;
  FrameCount count;
  for (auto _ : state) {
    AppFlags flags = BenchFlags("screens_bench", "ending", "ja");
    auto host = StartWith(flags, 1);
    if (!host) {
      state.SkipWithError("the headless game did not start");
      return;
    }
    host->RunFrames(2);  // the scene's start steps
    count.Run(*host, kFrames);
    host.reset();
  }
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["cpu_ms_per_frame"] = count.cpu * 1e3 / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(count.allocs) / frames;
  state.counters["frames_with_allocs_per_ending"] =
      static_cast<double>(count.frames_with_allocs) / static_cast<double>(state.iterations());
}

void OpenBook(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  AppFlags flags = BenchFlags("screens_bench", "book", "ja");
  auto host = StartWith(flags, 0);
  if (!host) {
    state.SkipWithError("the headless game did not start");
    return;
  }
  host->RunFrames(2);
  Manager* manager = main_scene::FindManager();
  if (!manager) {
    state.SkipWithError("no scene manager");
    return;
  }
  manager->OnClickNimbet();
  // The creatures are stopped, so what is measured is the book over a still field (a
  // food's change of pose builds its sprite anew).
  if (NimbetManager* pool = main_scene::FindPool()) pool->AllNimbetControl(false);
  host->RunFrames(120);  // warm up
  if (!manager->book) {
    state.SkipWithError("the book did not open");
    return;
  }
  FrameCount count;
  if (const char* trap = std::getenv("NIMBET_BENCH_TRAP_ALLOC"); trap && *trap == '1')
    test::TrapAllocations(true);
  for (auto _ : state) count.Run(*host, 1);
  test::TrapAllocations(false);
  const double frames = static_cast<double>(state.iterations());
  state.counters["cpu_ms_per_frame"] = count.cpu * 1e3 / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(count.allocs) / frames;
  host.reset();
}

}  // namespace

BENCHMARK(WholeEnding)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenBook)->Iterations(5000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
