// The whole main scene headless: all twenty foods on the field (the bonus ones included) and
// the main creature chasing one after another. Reports CPU time per frame and heap
// allocations per frame in steady state; and the scripted game's frames per second over ten
// minutes of play (taps, knock-downs, absorptions, level-ups); and the load of a form's
// animations at a level-up.
//
// Assets: NIMBET_BENCH_ASSETS, else build/assets beside the executable. With
// NIMBET_BENCH_TRAP_ALLOC=1 the first allocation of a measured frame aborts (for a debugger).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "anim/io/kfa_reader.h"
#include "app/game_session.h"
#include "app/main_scene.h"
#include "app/script_runner.h"
#include "bench/game_bench_setup.h"
#include "engine/core/log.h"
#include "engine/store/store.h"
#include "game/nimbet.h"
#include "game/nimbet_main.h"
#include "game/nimbet_manager.h"
#include "tests/support/alloc_counter.h"

namespace {

// Every slot comes back at once: ordinary timers long past, every bonus flag set.
void StoreAllFoodsBack(const std::string& data_dir) {
  auto store = engine::Store::OpenFile(data_dir + "/prefs.sqlite");
  for (int i = 0; i < NimbetManager::FOOD_MAX; ++i) {
    store->SetString(NimbetManager::TimeKey(i), "1");
    store->SetString(NimbetManager::LimitKey(i), "1");
  }
  for (int i = 0; i < 10; ++i) store->SetInt("TWEET_NIMBET_ENABLED_" + std::to_string(i), 1);
  store->Flush();
}

// Sends the main creature after the next standing food whenever it is free.
void KeepChasing(NimbetManager& pool, int& next) {
  NimbetMain* m = pool.nimbet.get();
  if (!m || m->state == Nimbet::STATE::ATTACK) return;
  for (int k = 0; k < NimbetManager::FOOD_MAX; ++k) {
    int i = (next + k) % NimbetManager::FOOD_MAX;
    if (pool.food_state[i] != NimbetManager::FOOD_STATE::ENABLE) continue;
    if (Nimbet* f = pool.foods[i].get(); f && m->Attack(f)) {
      next = i + 1;
      return;
    }
  }
}

// range(0) = 1: the main creature chases one food after another; 0: it wanders with the
// foods (the field's own steady state: idle poses, walks, depth); 2: it wanders while a
// finger is held on the field, so every frame casts a pick ray.
void MainScene(benchmark::State& state) {
  const bool chase = state.range(0) == 1;
  const bool hold = state.range(0) == 2;
  engine::Log::SetEchoToStderr(false);
  AppFlags flags = BenchFlags("scene_bench", "scene", "en");
  std::filesystem::create_directories(flags.data_dir);
  StoreAllFoodsBack(flags.data_dir);
  auto host = std::make_unique<GameSession>(flags);
  if (!host->Start()) {
    state.SkipWithError("the headless game did not start");
    return;
  }
  host->RunFrames(30);  // one food back per frame
  NimbetManager* pool = main_scene::FindPool();
  int next = 0, on_field = 0;
  for (int i = 0; i < NimbetManager::FOOD_MAX; ++i)
    on_field += pool->food_state[i] == NimbetManager::FOOD_STATE::ENABLE;
  if (hold) host->input().PointerDown({270, 150});  // low on the field, below most foods
  // Warm up through knock-downs and get-ups, so every array has its size.
  for (int i = 0; i < 3000; ++i) {
    if (chase) KeepChasing(*pool, next);
    host->RunFrames(1);
  }
  const long long allocs_before = test::AllocationCount();
  if (const char* trap = std::getenv("NIMBET_BENCH_TRAP_ALLOC"); trap && *trap == '1')
    test::TrapAllocations(true);
  const double cpu0 = ThreadCpuSeconds();
  for (auto _ : state) {
    if (chase) KeepChasing(*pool, next);
    host->RunFrames(1);
  }
  const double cpu = ThreadCpuSeconds() - cpu0;
  test::TrapAllocations(false);
  const long long allocs = test::AllocationCount() - allocs_before;
  const double frames = static_cast<double>(state.iterations());
  state.counters["foods_on_field_at_start"] = on_field;
  state.counters["cpu_ms_per_frame"] = cpu * 1e3 / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
  host.reset();
}

// Ten minutes of scripted play, every food tapped in turn twice (knock down, absorb).
std::string TenMinuteScript() {
  std::ostringstream s;
  s << "seconds 61\n";
  for (int round = 0; round < 60; ++round) {
    for (int i = 0; i < 10; ++i)
      s << "tap-food " << i << "\nframes 20\ntap-food " << i << "\nframes 20\n";
    s << "seconds 2\n";
  }
  s << "dump\n";
  return s.str();
}

void ScriptedGame(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  std::vector<ScriptRunner::Command> commands;
  std::string error;
  if (!ScriptRunner::Parse(TenMinuteScript(), commands, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  double frames = 0, seconds = 0;
  std::string last_dump;
  for (auto _ : state) {
    AppFlags flags = BenchFlags("scene_bench", "script", "en");
    std::ostringstream out, err;
    ScriptRunner runner(flags, out, err);
    const auto t0 = std::chrono::steady_clock::now();
    if (runner.Run(commands) != 0) {
      state.SkipWithError(err.str().c_str());
      return;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    last_dump = out.str();
    size_t at = last_dump.find("\"frame\":");
    frames += std::strtod(last_dump.c_str() + at + 8, nullptr);
  }
  state.counters["frames_per_second"] = frames / seconds;
  state.counters["absorbed"] = static_cast<double>(
      std::strtol(last_dump.c_str() + last_dump.find("\"total_nimbet_count\":") + 21, nullptr, 10));
}

// A level-up: the new form's animations all load in one frame. Each iteration loads every
// form's animation files in turn (g_<form>_*.kfa). The slowest form's load (its median and
// its worst) is the extra time of the frame the form changes in.
void FormChangeLoad(benchmark::State& state) {
  namespace fs = std::filesystem;
  const char* assets = std::getenv("NIMBET_BENCH_ASSETS");
  const fs::path dir =
      fs::path(assets && *assets ? assets : DefaultAssetRoot()) / "kfpj" / "Export" / "assets";
  std::vector<std::vector<std::string>> forms;
  for (int form = 1; form <= 16; ++form) {
    std::vector<std::string> files;
    const std::string prefix = "g_" + std::to_string(form) + "_";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      const std::string name = e.path().filename().string();
      if (name.rfind(prefix, 0) == 0 && e.path().extension() == ".kfa")
        files.push_back(e.path().string());
    }
    if (!files.empty()) forms.push_back(std::move(files));
  }
  if (forms.empty()) {
    state.SkipWithError(("no form animations in " + dir.string()).c_str());
    return;
  }
  // Thread CPU time, so that another process taking the core does not count.
  std::vector<std::vector<double>> ms(forms.size());
  double files = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < forms.size(); ++i) {
      const double t0 = ThreadCpuSeconds();
      for (const std::string& path : forms[i]) {
        auto anim = ReadKfaFile(path);
        if (!anim) state.SkipWithError(("cannot load " + path).c_str());
        benchmark::DoNotOptimize(anim);
      }
      ms[i].push_back((ThreadCpuSeconds() - t0) * 1e3);
      files += static_cast<double>(forms[i].size());
    }
  }
  double median_max = 0, worst = 0;
  for (std::vector<double>& m : ms) {
    std::sort(m.begin(), m.end());
    median_max = std::max(median_max, m[m.size() / 2]);
    worst = std::max(worst, m.back());
  }
  state.counters["forms"] = static_cast<double>(forms.size());
  state.counters["slowest_form_median_ms"] = median_max;
  state.counters["slowest_form_worst_ms"] = worst;
  state.counters["ms_per_file"] = benchmark::Counter(
      files / static_cast<double>(state.iterations()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(MainScene)->ArgName("mode")->Arg(1)->Arg(0)->Arg(2)->Iterations(20000)->Unit(
    benchmark::kMicrosecond);
BENCHMARK(FormChangeLoad)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptedGame)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
