// kfdump ASSET.kfa --play: the sprite playback lines, run through the built tool.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "anim/io/kfa_writer.h"
#include "tests/anim/player/kf_anim_builder.h"

using nlohmann::json;

namespace {

using A = KfKeyAttr;

// Root and one 16 x 16 part: x moves 0..90 over frames 0..9 at 10 fps; a user key at 0 and
// 4, a sound key at 5.
std::shared_ptr<KfAnimation> Walker() {
  kf_test::AnimBuilder b(10, 9, "walker");
  int p = b.AddPart("body", KfPartType::Normal, 0);
  b.Key<KfIntKeyFrame>(p, A::PosX, 0, 0).Key<KfIntKeyFrame>(p, A::PosX, 9, 90);
  b.Key<KfUserDataKeyFrame>(p, A::User, 0, kf_test::UserNum(0));
  b.Key<KfUserDataKeyFrame>(p, A::User, 4, kf_test::UserNum(4));
  b.Key<KfSoundKeyFrame>(p, A::Sound, 5, kf_test::SoundId(5));
  return b.Build();
}

struct PlayRun {
  int code;
  std::vector<json> lines;
  std::string err;
};

class KfdumpPlay : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() / ("kfdump_play_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::string error;
    auto bytes = EncodeKfa(*Walker(), &error);
    ASSERT_TRUE(bytes) << error;
    asset_ = (dir_ / "walker.kfa").string();
    std::ofstream(asset_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()),
               static_cast<std::streamsize>(bytes->size()));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  PlayRun Play(const std::string& options) {
    const std::string out = (dir_ / "out.txt").string(), err = (dir_ / "err.txt").string();
    const std::string cmd =
        std::string(KFDUMP_BIN) + " " + asset_ + " --play " + options + " > " + out + " 2> " + err;
    int status = std::system(cmd.c_str());
    PlayRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, Slurp(err)};
    std::istringstream in(Slurp(out));
    for (std::string line; std::getline(in, line);) r.lines.push_back(json::parse(line));
    return r;
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
  std::string asset_;
};

TEST_F(KfdumpPlay, StepsPrintTheStateAndTheKeysFiredOnTheWay) {
  PlayRun r = Play("--dt 0.25 --steps 3 --dir Forward");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 4u);
  const json& first = r.lines[0];
  EXPECT_EQ(first["step"], 0);
  EXPECT_EQ(first["frame"], 0);
  EXPECT_EQ(first["playing"], true);
  EXPECT_EQ(first["finished"], false);
  EXPECT_EQ(first["finishedCalls"], 0);
  EXPECT_EQ(first["events"], json::array());
  EXPECT_EQ(first["vertices"], json::parse("[[-8, 8, 0], [8, 8, 0], [8, -8, 0], [-8, -8, 0]]"));
  EXPECT_EQ(first["uvs"], json::parse("[[0, 1], [0.25, 1], [0.25, 0.75], [0, 0.75]]"));
  EXPECT_EQ(first["colors"][0], json::parse("[1, 1, 1, 1]"));
  EXPECT_EQ(first["extras"][0], json::parse("[0, 0]"));
  EXPECT_EQ(first["submeshes"], json::parse("[1]"));

  EXPECT_EQ(r.lines[1]["frame"], 2.5);
  EXPECT_EQ(r.lines[1]["events"], json::parse(R"([{"part": 1, "kind": "user", "frame": 0}])"));
  EXPECT_EQ(r.lines[2]["events"], json::array());
  EXPECT_EQ(r.lines[2]["vertices"][0][0], 20 - 8);  // shows frame 2
  EXPECT_EQ(r.lines[3]["frame"], 7.5);
  EXPECT_EQ(r.lines[3]["events"], json::parse(R"([{"part": 1, "kind": "user", "frame": 4},
                                                  {"part": 1, "kind": "sound", "frame": 5}])"));
}

// Keys fire only inside the play range, whatever frame the sprite starts from; a one-frame
// round trip fires its frame's key once at each turn.
TEST_F(KfdumpPlay, KeysOutsideThePlayRangeNeverFire) {
  struct Case {
    const char* options;
    int lo, hi;
    std::vector<int> fired;  // the frames of the events, in order
  } cases[] = {
      // Frame 0 is shown first (the range was narrowed after the reset); its key stays silent.
      {"--start 2 --end 6 --steps 8", 2, 6, {}},
      {"--start 2 --end 6 --steps 8 --dt 0.1", 2, 6, {4, 5, 4, 5}},
      {"--start 2 --end 5 --frame 8 --dt 0.1 --steps 5", 2, 5, {4, 5}},
      {"--start 5 --end 5 --dir RoundTrip --dt 0.05 --steps 6", 5, 5, {5, 5, 5, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    PlayRun r = Play(c.options);
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<int> fired;
    for (const json& line : r.lines)
      for (const json& e : line["events"]) fired.push_back(e["frame"].get<int>());
    EXPECT_EQ(fired, c.fired);
    for (int f : fired) EXPECT_TRUE(f >= c.lo && f <= c.hi) << f;
  }
}

TEST_F(KfdumpPlay, DefaultStepsCoverOnePass) {
  PlayRun r = Play("");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.lines.size(), 61u);  // 10 frames at 10 fps in frames of 1/60 s
  PlayRun rt = Play("--dir RoundTrip --dt 0.1");
  EXPECT_EQ(rt.lines.size(), 21u);
}

TEST_F(KfdumpPlay, PlayCountStopsAndCountsTheCallback) {
  PlayRun r = Play("--dt 0.5 --steps 4 --dir Forward --count 1");
  ASSERT_EQ(r.code, 0) << r.err;
  const json& last = r.lines.back();
  EXPECT_EQ(last["frame"], 9);
  EXPECT_EQ(last["playing"], false);
  EXPECT_EQ(last["finished"], true);
  EXPECT_EQ(last["finishedCalls"], 1);
}

TEST_F(KfdumpPlay, OptionsApplyInTheirFixedOrder) {
  // The range first, then the direction resets to its end, then the frame.
  PlayRun r = Play("--frame 3 --dir Reverse --end 5 --start 2 --steps 0");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0]["frame"], 3);
  PlayRun rev = Play("--dir Reverse --end 5 --start 2 --steps 1 --dt 0.1");
  EXPECT_EQ(rev.lines[0]["frame"], 5);
  EXPECT_EQ(rev.lines[1]["frame"], 4);
  PlayRun fast = Play("--dir Forward --speed 2 --dt 0.1 --steps 1");
  EXPECT_EQ(fast.lines[1]["frame"], 2);
  PlayRun flip = Play("--hflip --steps 1");
  EXPECT_EQ(flip.lines[1]["vertices"][0], json::parse("[8, 8, 0]"));
}

TEST_F(KfdumpPlay, PartsHaveMaterialsAsInTheGame) {
  // A Null part fading to half, a part under it and a child: the child takes the composed
  // opacity of its parent, which only a part with a material has.
  kf_test::AnimBuilder b(10, 9, "fade");
  int n = b.AddPart("n", KfPartType::Null, 0);
  b.Key<KfFloatKeyFrame>(n, A::Trans, 0, 0.5f);
  int p = b.AddPart("p", KfPartType::Normal, n);
  b.Key<KfFloatKeyFrame>(p, A::Trans, 0, 1.0f);
  int c = b.AddPart("c", KfPartType::Normal, p);
  b.Key<KfFloatKeyFrame>(c, A::Trans, 0, 1.0f);
  std::string error;
  auto bytes = EncodeKfa(*b.Build(), &error);
  ASSERT_TRUE(bytes) << error;
  asset_ = (dir_ / "fade.kfa").string();
  std::ofstream(asset_, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes->data()),
             static_cast<std::streamsize>(bytes->size()));
  PlayRun r = Play("--steps 0");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const json& colors = r.lines[0]["colors"];
  EXPECT_EQ(colors[4][3], 0.5);  // p
  EXPECT_EQ(colors[8][3], 0.5);  // c
}

TEST_F(KfdumpPlay, BadOptionsExitWithTwo) {
  for (const char* bad : {"--fps 3", "--dt", "--dt -1", "--dir Sideways", "--steps 2.5",
                          "--count x", "--speed nan"}) {
    SCOPED_TRACE(bad);
    PlayRun r = Play(bad);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_NE(r.err.find("kfdump: "), std::string::npos);
  }
}

}  // namespace
