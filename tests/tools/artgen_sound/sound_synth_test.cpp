#include "tools/artgen/sound/sound_synth.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_clip_loader.h"
#include "engine/resources/resources.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioClip;

constexpr double kMinus3Db = 0.7079;

struct ClipCase {
  const char* path;  // resource path, without the extension
  bool music;        // a loop; otherwise a short effect
};

const ClipCase kClips[] = {
    {"se/jump", false}, {"se/mix", false},  {"se/touch", false},    {"se/attack", false},
    {"se/pull", false}, {"bgm/main", true}, {"bgm/ending_1", true}, {"bgm/ending_2", true},
};

fs::path FreshDir(const std::string& name) {
  fs::path dir =
      fs::temp_directory_path() / ("nimbet_sound_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  return dir;
}

std::vector<char> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double Level(const AudioClip& clip, int frame) {
  return clip.data()[frame] / 32768.0;
}

double Peak(const AudioClip& clip, int from, int to) {
  double peak = 0;
  for (int i = from; i < to; ++i) peak = std::max(peak, std::fabs(Level(clip, i)));
  return peak;
}

class SoundSynthTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new fs::path(FreshDir("clips"));
    std::string error;
    ASSERT_TRUE(artgen::WriteSounds(*root_, &error)) << error;
    engine::Resources::Reset();
    engine::Resources::SetRoot(root_->string());
    engine::RegisterAudioClipLoaders();
  }
  static void TearDownTestSuite() {
    engine::Resources::Reset();
    fs::remove_all(*root_);
    delete root_;
  }
  static std::shared_ptr<AudioClip> Load(const char* path) {
    return engine::Resources::Load<AudioClip>(path);
  }
  static fs::path* root_;
};
fs::path* SoundSynthTest::root_ = nullptr;

// Under half a second, from silence to its peak quickly and back to silence softly.
void ExpectEffectShape(const AudioClip& clip) {
  const int rate = clip.frequency();
  const int n = clip.samples();
  EXPECT_LT(clip.length(), 0.5f);
  EXPECT_GT(clip.length(), 0.03f);
  double peak = Peak(clip, 0, n);
  EXPECT_LT(std::fabs(Level(clip, 0)), 0.01) << "starts with a click";
  EXPECT_GT(Peak(clip, 0, std::min(rate / 8, n)), 0.5 * peak) << "slow attack";
  EXPECT_LT(Peak(clip, n - rate / 200, n), 0.02) << "cut off at the end";
  EXPECT_LT(std::fabs(Level(clip, n - 1)), 0.002);
}

// A loop restarts from its first sample after its last: neither the step across that seam nor
// the bend of the wave there may be larger than the music itself makes around it, or it clicks.
void ExpectSeamlessLoop(const AudioClip& clip) {
  const int n = clip.samples();
  const int window = clip.frequency() / 10;
  EXPECT_GT(clip.length(), 8.0f);
  EXPECT_LT(clip.length(), 40.0f);
  auto at = [&](int i) { return Level(clip, ((i % n) + n) % n); };
  auto step = [&](int i) { return std::fabs(at(i + 1) - at(i)); };
  auto bend = [&](int i) { return std::fabs(at(i + 1) - 2 * at(i) + at(i - 1)); };
  double step_nearby = 0, bend_nearby = 0;
  for (int i = 2; i < window; ++i) {
    for (int j : {i, -i - 1}) {
      step_nearby = std::max(step_nearby, step(j));
      bend_nearby = std::max(bend_nearby, bend(j));
    }
  }
  EXPECT_LE(step(-1), step_nearby);
  EXPECT_LE(std::max(bend(-1), bend(0)), bend_nearby);
  // Sound carries across the seam: the loop does not fade out and in.
  EXPECT_GT(Peak(clip, n - window, n), 0.02);
  EXPECT_GT(Peak(clip, 0, window), 0.02);
}

TEST_F(SoundSynthTest, EveryClipLoadsThroughTheEngineWithItsShape) {
  for (const ClipCase& c : kClips) {
    SCOPED_TRACE(c.path);
    auto clip = Load(c.path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 1);
    // The audio device's rate: a clip at another rate is converted whole, with silence
    // padded at its ends, and a loop then ticks at its seam.
    EXPECT_EQ(clip->frequency(), 44100);
    double peak = Peak(*clip, 0, clip->samples());
    EXPECT_LT(peak, kMinus3Db);
    EXPECT_GT(peak, 0.25) << "too quiet to hear at the default volume";
    if (c.music)
      ExpectSeamlessLoop(*clip);
    else
      ExpectEffectShape(*clip);
  }
}

// The mixes play makes, each clip at the full volume of its source: the absorb over the music
// (the loudest moment of an absorption), a button over any of the three pieces. An effect may
// start at any moment of a loop, so the worst case of such a mix is the sum of the peaks.
TEST_F(SoundSynthTest, EveryMixOfAnEffectOverTheMusicPeaksUnderMinus3Db) {
  const std::pair<const char*, const char*> kMixes[] = {
      {"bgm/main", "se/mix"},  {"bgm/main", "se/touch"},     {"bgm/main", "se/attack"},
      {"bgm/main", "se/pull"}, {"bgm/ending_1", "se/touch"}, {"bgm/ending_2", "se/touch"},
  };
  for (const auto& [music, effect] : kMixes) {
    SCOPED_TRACE(std::string(music) + " + " + effect);
    auto m = Load(music);
    auto e = Load(effect);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_LT(Peak(*m, 0, m->samples()) + Peak(*e, 0, e->samples()), kMinus3Db);
  }
}

// A knock-down plays the whoosh of the lunge and, on the food, the thud of its fall: within a
// few frames of each other, or 0.3 s and more apart for the forms that hold their attack pose.
// Over the music, their sum stays under -3 dBFS.
TEST_F(SoundSynthTest, AKnockDownOverTheMusicPeaksUnderMinus3Db) {
  auto music = Load("bgm/main");
  auto whoosh = Load("se/attack");
  auto thud = Load("se/pull");
  ASSERT_TRUE(music && whoosh && thud);
  const int rate = whoosh->frequency();
  std::vector<int> delays;
  for (int ms = 0; ms <= 50; ms += 2) delays.push_back(rate * ms / 1000);
  for (int ms = 300; ms <= 600; ms += 10) delays.push_back(rate * ms / 1000);
  double worst = 0;
  for (int d : delays) {
    for (int i = 0; i < std::max(whoosh->samples(), d + thud->samples()); ++i) {
      double v = 0;
      if (i < whoosh->samples()) v += Level(*whoosh, i);
      if (i >= d && i - d < thud->samples()) v += Level(*thud, i - d);
      worst = std::max(worst, std::fabs(v));
    }
  }
  EXPECT_LT(Peak(*music, 0, music->samples()) + worst, kMinus3Db);
}

// A second run over the same folder makes the same bytes, so it leaves every file alone but
// the one that was spoiled.
TEST_F(SoundSynthTest, WritesExactlyTheClipsTheSameEachTimeAndRewritesOnlyWhatDiffers) {
  std::set<std::string> written;
  std::uintmax_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(*root_)) {
    if (!entry.is_regular_file()) continue;
    written.insert(fs::relative(entry.path(), *root_).string());
    total += entry.file_size();
  }
  std::set<std::string> expected;
  for (const ClipCase& c : kClips) expected.insert(std::string(c.path) + ".wav");
  EXPECT_EQ(written, expected);
  EXPECT_LT(total, 6u * 1024 * 1024);

  fs::path dir = FreshDir("again");
  fs::copy(*root_, dir, fs::copy_options::recursive);
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const std::string& f : written) fs::last_write_time(dir / f, old_time);
  std::ofstream(dir / "se/mix.wav", std::ios::binary | std::ios::trunc) << "spoiled";
  fs::last_write_time(dir / "se/mix.wav", old_time);
  std::string error;
  ASSERT_TRUE(artgen::WriteSounds(dir, &error)) << error;
  for (const std::string& f : written) {
    SCOPED_TRACE(f);
    EXPECT_EQ(Bytes(dir / f), Bytes(*root_ / f));
    EXPECT_EQ(fs::last_write_time(dir / f) == old_time, f != "se/mix.wav");
  }
  fs::remove_all(dir);
}

TEST(SoundSynthFiles, NamesTheFolderItCannotMake) {
  fs::path dir = FreshDir("blocked");
  fs::create_directories(dir);
  std::ofstream(dir / "se") << "a file where the folder should be";
  std::string error;
  EXPECT_FALSE(artgen::WriteSounds(dir, &error));
  EXPECT_NE(error.find((dir / "se").string()), std::string::npos) << error;
  fs::remove_all(dir);
}

}  // namespace
