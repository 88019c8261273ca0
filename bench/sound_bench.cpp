// How long the build spends synthesizing the game's sounds: each music loop, the effects and
// one whole run into a folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/artgen/sound/music_pieces.h"
#include "tools/artgen/sound/sound_effects.h"
#include "tools/artgen/sound/sound_synth.h"

namespace {

using namespace artgen::sound;

// Reports how many seconds of sound one second of work makes.
void CountAudio(benchmark::State& state, std::size_t samples, int rate) {
  state.counters["audio_s_per_s"] = benchmark::Counter(
      static_cast<double>(samples) / rate, benchmark::Counter::kIsIterationInvariantRate);
}

template <bool (*Piece)(std::vector<float>*, std::string*)>
void BM_Music(benchmark::State& state) {
  std::vector<float> out;
  std::string error;
  for (auto _ : state) {
    if (!Piece(&out, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(out.data());
  }
  CountAudio(state, out.size(), kMusicRate);
}
BENCHMARK(BM_Music<MainTheme>)->Name("BM_Music/main")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Music<EndingOne>)->Name("BM_Music/ending_1")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Music<EndingTwo>)->Name("BM_Music/ending_2")->Unit(benchmark::kMillisecond);

void BM_Effects(benchmark::State& state) {
  std::size_t samples = 0;
  for (auto _ : state) {
    samples = 0;
    for (auto make : {JumpEffect, MixEffect, TouchEffect, AttackEffect, PullEffect}) {
      std::vector<float> s = make();
      samples += s.size();
      benchmark::DoNotOptimize(s.data());
    }
  }
  CountAudio(state, samples, kEffectRate);
}
BENCHMARK(BM_Effects)->Unit(benchmark::kMillisecond);

// Every clip rendered, encoded and compared with the files already there (the usual case of a
// rebuild).
void BM_WriteSounds(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("nimbet_sound_bench_" + std::to_string(::getpid()));
  std::string error;
  for (auto _ : state)
    if (!artgen::WriteSounds(dir, &error)) state.SkipWithError(error.c_str());
  fs::remove_all(dir);
}
BENCHMARK(BM_WriteSounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
