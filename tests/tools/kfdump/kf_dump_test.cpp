/*
 * Checks the JSON dump of an animation at two levels. The KfDump test calls KfDumpAsset in process
 * on the shared fixture animation and compares the parsed members one by one. The KfdumpCli tests
 * run the binary at KFDUMP_BIN through the shell: SetUp encodes the same fixture into bytes_,
 * Write puts those bytes or a cut copy on disk, and Kfdump hands back the exit code with both
 * output streams. The expected codes are 0 for a dump or help, 1 for a faulty asset and 2 for bad
 * arguments.
 */
#include "tools/kfdump/kf_dump.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "anim/io/kfa_writer.h"
#include "tests/anim/io/kfa_test_fixture.h"

using nlohmann::json;

namespace {

TEST(KfDump, ShowsRecordsAndEveryKeyedAttributePerFrame) {
  auto anim = kfa_test::MakeAnimation();
  json j = json::parse(KfDumpAsset(*anim));
  EXPECT_EQ(j["name"], "fixture");
  EXPECT_EQ(j["fps"], 30);
  EXPECT_EQ(j["endFrame"], 9);
  EXPECT_EQ(j["scaleFactor"], 2);
  EXPECT_EQ(j["hvFlipForImageOnly"], true);
  EXPECT_EQ(j["images"],
            json::parse(R"([{"path": "img/fixture.png", "width": 64, "height": 32, "bpp": 32}])"));
  ASSERT_EQ(j["parts"].size(), 3u);

  const json& root = j["parts"][0];
  EXPECT_EQ(root["type"], "Root");
  EXPECT_EQ(root["parentId"], -1);
  EXPECT_TRUE(root["uvs"].is_null());
  EXPECT_TRUE(root["orgVertices"].is_null());
  EXPECT_EQ(root["frames"], json::object());
  // The root has no keyed frames, yet hide still has one entry per frame: endFrame 9 is inclusive,
  // so frames 0 to 9 make ten.
  EXPECT_EQ(root["hide"], json(std::vector<bool>(10, true)));

  const json& body = j["parts"][1];
  EXPECT_EQ(body["alphaBlend"], "Add");
  EXPECT_EQ(body["picArea"], json::parse("[0, 0, 32, 16]"));
  EXPECT_EQ(body["origin"], json::parse("[16, 8]"));
  EXPECT_EQ(body["frameNum"], 10);
  // 2097151 is 2^21 - 1, so 21 flag bits are set, which matches the 21 tags expected in "frames"
  // below.
  EXPECT_EQ(body["hasAttrFlags"], 2097151);
  EXPECT_EQ(body["hasTrancparency"], true);
  // The origin (16, 8) lies in the middle of the 32 x 16 picture, so the first corner is 16 left
  // of it and 8 above; doubled, that is (-32, 16).
  EXPECT_EQ(body["orgVertices"][0], json::parse("[-32, 16, 0]"));  // scale factor 2
  EXPECT_EQ(body["frames"].size(), 21u);
  for (const auto& [tag, values] : body["frames"].items()) EXPECT_EQ(values.size(), 10u) << tag;
  const json& f = body["frames"];
  EXPECT_EQ(f["POSX"][4], 2);  // 2.5 to even
  EXPECT_EQ(f["ANGL"][9], 90.5);
  EXPECT_EQ(f["PRIO"][0], 3);
  EXPECT_TRUE(f["PCOL"][0].is_null());  // before the first colour key
  EXPECT_EQ(f["PCOL"][1]["colors"].size(), 4u);
  EXPECT_EQ(f["PALT"][0], json::parse(R"({"use": true, "page": 3, "block": 200})"));
  EXPECT_EQ(f["VERT"][6][3], json::parse("[12, -6]"));
  EXPECT_EQ(f["UDAT"][3], json::parse(R"({"num": -42, "rect": [1, 2, 3, 4], "string": "jump"})"));
  EXPECT_EQ(f["SNDF"][4], json::parse(R"({"flags": 2, "soundId": 7, "noteOn": 0, "volume": 99,
                                          "loopNum": 0, "userData": 4000000000})"));
  EXPECT_EQ(body["hide"][1], true);
  EXPECT_EQ(body["hide"][2], false);
}

struct CliRun {
  int code;
  std::string out;
  std::string err;
};

// A file that cannot be opened gives an empty string, not an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class KfdumpCli : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() / ("kfdump_cli_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::string error;
    bytes_ = *EncodeKfa(*kfa_test::MakeAnimation(), &error);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The stream is a temporary that is destroyed at the end of its statement, so the file is
  // flushed and closed before the path goes to the tool.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // The shell splits args at spaces, so one string can carry several arguments. Each run
  // overwrites out.txt and err.txt, which is why their text is copied into the result. A tool that
  // did not exit normally, for example one ended by a signal, gives code -1.
  CliRun Kfdump(const std::string& args) {
    const std::string out = (dir_ / "out.txt").string(), err = (dir_ / "err.txt").string();
    int status =
        std::system((std::string(KFDUMP_BIN) + " " + args + " > " + out + " 2> " + err).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  }
  std::filesystem::path dir_;
  std::vector<uint8_t> bytes_;
};

TEST_F(KfdumpCli, PrintsTheDumpOfAGoodAsset) {
  CliRun r = Kfdump(Write("fixture.kfa", bytes_));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, KfDumpAsset(*kfa_test::MakeAnimation()));
}

TEST_F(KfdumpCli, AFaultyAssetIsOneLineAndExitOne) {
  std::vector<uint8_t> cut(bytes_.begin(), bytes_.begin() + 100);
  CliRun r = Kfdump(Write("cut.kfa", cut));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  // The message has the bare file name although the tool was given the full path.
  EXPECT_EQ(r.err, "error: kfa: \"cut.kfa\": truncated at byte 100\n");
}

TEST_F(KfdumpCli, BadArgumentsShowTheUsage) {
  EXPECT_EQ(Kfdump("").code, 2);
  CliRun r = Kfdump(Write("fixture.kfa", bytes_) + " --frames");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("unknown argument --frames"), std::string::npos);
}

TEST_F(KfdumpCli, HelpListsThePlayOptionsAndExitsZero) {
  const std::string asset = Write("fixture.kfa", bytes_);
  for (const std::string& args :
       {std::string("--help"), std::string("-h"), asset + " --play --help"}) {
    CliRun r = Kfdump(args);
    EXPECT_EQ(r.code, 0) << args;
    EXPECT_EQ(r.err, "") << args;
    EXPECT_EQ(r.out.rfind("usage: kfdump ASSET.kfa ", 0), 0u) << r.out;
    for (const char* option :
         {"--play", "--dt SECONDS", "--steps N", "--start F", "--end F", "--dir D", "RoundTrip",
          "--count N", "--speed X", "--hflip", "--vflip", "--frame F", "--help"})
      EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
