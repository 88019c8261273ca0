// Import and load of a large animation: 30 parts, 120 frames, every attribute keyed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "anim/io/kfa_reader.h"
#include "anim/io/kfa_writer.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "tools/kfimport/kf_import.h"

using nlohmann::json;

namespace {

constexpr int kParts = 30;
constexpr int kFrames = 120;
// Puts keys at frames 0, 10, up to 110: 12 keys a track.
constexpr int kKeyStep = 10;

// Cycles through the three curve types by k. PartKeys passes k + part, so neighbouring parts start
// on different types.
json Curve(int k) {
  static const char* types[] = {"Linear", "Hermite", "Bezier"};
  return {{"type", types[k % 3]}, {"startT", 1}, {"startV", 0.5}, {"endT", -1}, {"endV", 0.5}};
}

// A key every kKeyStep frames for every tag, values that differ so every track is full length.
json PartKeys(int part) {
  json keys = json::object();
  // Builds one track: value_of turns the key's index, not its frame, into the value stored under
  // the tag.
  auto track = [&](const char* tag, auto value_of) {
    json list = json::array();
    for (int k = 0, t = 0; t < kFrames; ++k, t += kKeyStep)
      list.push_back({{"t", t}, {"v", value_of(k)}, {"curve", Curve(k + part)}});
    keys[tag] = list;
  };
  // Stays within -11 to 11. For part 1, key 0 gives 1 - 11 = -10 and key 4 gives 29 % 23 - 11 =
  // -5.
  for (const char* tag : {"POSX", "POSY", "PRIO", "IMGX", "IMGY", "IMGW", "IMGH", "ORFX", "ORFY"})
    track(tag, [&](int k) { return (k * 7 + part) % 23 - 11; });
  // Runs from 0.25 to 0.875 in steps of 0.125, never reaching zero.
  for (const char* tag : {"ANGL", "SCAX", "SCAY", "TRAN"})
    track(tag, [&](int k) { return 0.25 + 0.125 * ((k + part) % 6); });
  for (const char* tag : {"FLPH", "FLPV", "HIDE"}) track(tag, [](int k) { return k % 2 == 1; });
  track("PCOL", [](int k) {
    json colors = json::array();
    // With 12 keys the last alpha is 255 - 110 = 145, so it stays in byte range; more than 26 keys
    // would take it below zero.
    for (int c = 0; c < 4; ++c) colors.push_back({(k * 40 + c) % 256, 128, 64, 255 - k * 10});
    return json{{"target", k % 2 ? "Vertex" : "Overall"}, {"op", "Mul"}, {"colors", colors}};
  });
  track("PALT", [](int k) { return json{{"use", k % 2 == 0}, {"page", k}, {"block", k * 3}}; });
  track("VERT", [](int k) { return json{{k, -k}, {2 * k, 0}, {0, 2 * k}, {-k, k}}; });
  track("UDAT", [](int k) { return json{{"num", k}, {"point", {k, k}}, {"string", "event"}}; });
  track("SNDF", [](int k) {
    return json{{"flags", 7},    {"soundId", k}, {"noteOn", 60},
                {"volume", 100}, {"loopNum", 0}, {"userData", k}};
  });
  return keys;
}

std::string LargeAuthoringFile() {
  json parts = json::array();
  parts.push_back({{"name", "root"}, {"type", "Root"}, {"parent", -1}});
  // Parents form a binary tree: parts 1 and 2 hang from the root, 3 and 4 from part 1. Each
  // picture is a 16x16 cell in rows of eight, so part 29 covers x 80 to 96 and y 48 to 64, just
  // inside the 128x64 image that SetUp writes.
  for (int i = 1; i < kParts; ++i) {
    parts.push_back(
        {{"name", "part" + std::to_string(i)},
         {"parent", (i - 1) / 2},
         {"picArea", {(i % 8) * 16, (i / 8) * 16, (i % 8) * 16 + 16, (i / 8) * 16 + 16}},
         {"origin", {8, 8}},
         {"keys", PartKeys(i)}});
  }
  json root = {{"format", "kfanim/1"},
               {"name", "bench"},
               {"fps", 30},
               {"endFrame", kFrames - 1},
               {"images", {{{"path", "bench.png"}}}},
               {"parts", parts}};
  return root.dump();
}

// Prepares the same animation in three forms, one for each benchmark: authoring text for Import, a
// file for Load and encoded bytes for Decode.
class AssetBench : public benchmark::Fixture {
 public:
  void SetUp(benchmark::State&) override {
    // The library may call SetUp several times on one fixture while it settles the iteration
    // count; the folder and data are made only the first time.
    if (!dir_.empty()) return;
    static int n = 0;
    // The process id keeps concurrent runs apart, and the counter keeps apart the fixtures within
    // one run.
    dir_ = std::filesystem::temp_directory_path() /
           ("asset_bench_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    std::filesystem::create_directories(dir_);
    std::vector<uint8_t> rgba(128 * 64 * 4, 128);
    engine::Texture::SavePng((dir_ / "bench.png").string(), 128, 64, rgba);
    text_ = LargeAuthoringFile();
    std::string error;
    auto anim = KfImportText(text_, "bench.kfanim.json", dir_.string(), &error);
    if (!anim) throw std::runtime_error(error);
    bytes_ = *EncodeKfa(*anim, &error);
    path_ = (dir_ / "bench.kfa").string();
    WriteFileAtomically(path_, bytes_, &error);
  }
  // Removal waits for the destructor because the files must outlast every repeated run of the
  // fixture.
  ~AssetBench() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

 protected:
  void Counters(benchmark::State& state) {
    state.counters["bytes"] = static_cast<double>(bytes_.size());
    // Divides by 30 * 120 = 3600, which counts the root although it has no keys.
    state.counters["bytes_per_part_frame"] =
        static_cast<double>(bytes_.size()) / (kParts * kFrames);
  }
  std::filesystem::path dir_;
  std::string text_;
  std::vector<uint8_t> bytes_;
  std::string path_;
};

// Authoring text to .kfa bytes: parse, build every track, read the PNG header, encode.
BENCHMARK_DEFINE_F(AssetBench, Import)(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    // The folder is passed along because the text names its image only as bench.png.
    auto anim = KfImportText(text_, "bench.kfanim.json", dir_.string(), &error);
    auto bytes = EncodeKfa(*anim, &error);
    // Keeps the compiler from dropping work whose result is otherwise unused.
    benchmark::DoNotOptimize(bytes);
  }
  Counters(state);
}

// Reading the asset file and validating every record (textures not included).
BENCHMARK_DEFINE_F(AssetBench, Load)(benchmark::State& state) {
  for (auto _ : state) {
    auto anim = ReadKfaFile(path_);
    benchmark::DoNotOptimize(anim);
  }
  Counters(state);
}

// Decoding only, from bytes in memory.
BENCHMARK_DEFINE_F(AssetBench, Decode)(benchmark::State& state) {
  // Takes the same bytes that Load reads from disk, so the gap between the two is roughly the cost
  // of reading the file.
  for (auto _ : state) {
    std::string error;
    auto anim = DecodeKfa(bytes_, &error);
    benchmark::DoNotOptimize(anim);
  }
  Counters(state);
}

BENCHMARK_REGISTER_F(AssetBench, Import)->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(AssetBench, Load)->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(AssetBench, Decode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
