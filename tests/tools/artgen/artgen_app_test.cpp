/*
 * Runs the art tool in-process through its argument list and checks the exit status, the message
 * and the files written. Status 0 is success, 2 a bad argument and 1 a disagreement between the
 * resource list and the art. Each test writes below a folder of its own, and whole folders are
 * read back as maps from path to bytes for comparison. The list check is also called directly, on
 * art made in memory.
 */
#include "tools/artgen/artgen_app.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/artgen/art_jobs.h"
#include "tools/artgen/resource_check.h"

namespace artgen {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every file under a folder by relative path, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  // Only regular files are kept, so an empty folder leaves no trace. Keys are relative to the
  // root, which lets trees under different roots be compared.
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = ReadAll(e.path());
  return files;
}

// Gives each test an empty folder and removes it afterwards.
class ArtgenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Other builds of this tree may run the same tests at once: the folder carries the pid.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir = fs::path(::testing::TempDir()) / ("artgen_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Runs the tool with both outputs under one subfolder: "a" gives a/gen and a/assets, so several
  // runs in one test stay apart. Returns the exit status.
  int Run(const std::string& sub, const std::string& list, std::string* message) {
    return RunArtgen({"--list", list, "--out", (dir / sub / "gen").string(), "--assets",
                      (dir / sub / "assets").string()},
                     message);
  }
  fs::path dir;
};

TEST_F(ArtgenTest, HelpAndBadArguments) {
  std::string message;
  EXPECT_EQ(RunArtgen({"--help"}, &message), 0);
  EXPECT_NE(message.find("--contact-sheet"), std::string::npos);
  EXPECT_NE(message.find("--only"), std::string::npos);
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {{}, "give --out and --assets"},
      {{"--out", "x"}, "go together"},
      {{"--frobnicate"}, "unknown argument --frobnicate"},
      {{"--list"}, "--list needs a value"},
      {{"--out", "x", "--assets", "y", "--only", "g_99"}, "no job named g_99"},
  };
  for (const Case& c : cases) {
    // All of these count as argument errors, even the unknown job name, whose other arguments are
    // complete.
    EXPECT_EQ(RunArtgen(c.args, &message), 2);
    EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
  }
}

TEST_F(ArtgenTest, TwoRunsWriteTheSameBytes) {
  std::string message;
  ASSERT_EQ(Run("a", ARTGEN_RESOURCE_LIST, &message), 0) << message;
  ASSERT_EQ(Run("b", ARTGEN_RESOURCE_LIST, &message), 0) << message;
  auto a = Tree(dir / "a"), b = Tree(dir / "b");
  // Without a lower bound, two runs that wrote nothing would count as equal.
  EXPECT_GT(a.size(), 100u);
  ASSERT_EQ(a.size(), b.size());
  // With equal sizes, finding each path of a in b is enough to show that both hold the same paths.
  for (const auto& [path, bytes] : a) {
    auto it = b.find(path);
    ASSERT_NE(it, b.end()) << path;
    // A plain truth check keeps the binary contents out of the failure text.
    EXPECT_TRUE(it->second == bytes) << path << " differs between two runs";
  }
  EXPECT_TRUE(a.count("assets/ui/main.png"));
  EXPECT_TRUE(a.count("gen/kfpj/Export/assets/g_5_walk_run_kfa.kfanim.json"));
  EXPECT_TRUE(a.count("gen/kfpj/Export/assets/g_5.png"));
}

TEST_F(ArtgenTest, OnlyMakesOneJob) {
  std::string message;
  ASSERT_EQ(RunArtgen({"--out", (dir / "gen").string(), "--assets", (dir / "assets").string(),
                       "--only", "g_5"},
                      &message),
            0)
      << message;
  // Paths are relative to the test folder, so that folder's own name cannot satisfy the search for
  // g_5.
  auto files = Tree(dir);
  EXPECT_TRUE(files.count("gen/kfpj/Export/assets/g_5_stay_1_run_kfa.kfanim.json"));
  for (const auto& [path, bytes] : files)
    EXPECT_NE(path.find("g_5"), std::string::npos) << path << " made by --only g_5";
}

// The resource list and what artgen makes must agree both ways.
TEST_F(ArtgenTest, RefusesToFinishWhenTheListAndTheArtDisagree) {
  const std::string full = ReadAll(ARTGEN_RESOURCE_LIST);
  // Must match the list file to the letter, including the three spaces and the line end; the
  // assertion below stops the test if that line is ever reformatted.
  const std::string walk = "anim   kfpj/Export/assets/g_3_walk_run_kfa\n";
  ASSERT_NE(full.find(walk), std::string::npos);
  std::string without_walk = full;
  without_walk.erase(without_walk.find(walk), walk.size());
  // The tool itself: a listed animation it does not make stops it.
  fs::path missing = dir / "missing.txt";
  // Appending works only while the list file ends in a line break; otherwise the new entry would
  // join the last line. The same holds for the cases below. The stream closes with this statement,
  // before the tool reads the file.
  std::ofstream(missing) << full + "anim kfpj/Export/assets/g_3_dance_run_kfa\n";
  std::string message;
  EXPECT_EQ(Run("missing", missing.string(), &message), 1);
  EXPECT_NE(message.find("g_3_dance_run_kfa was not made"), std::string::npos) << message;
  // The same check, against one run made in memory.
  ArtOutput out("", "");
  std::string error;
  // One run serves all the cases, since only the list changes between them.
  ASSERT_TRUE(MakeArt(out, "", "", &error)) << error;
  struct Case {
    const char* name;
    std::string list;
    const char* mentions;
  } cases[] = {
      {"complete", full, ""},
      {"unlisted", without_walk, "g_3_walk_run_kfa was made but the resource list does not"},
      {"absent", without_walk + "absent kfpj/Export/assets/g_3_walk_run_kfa\n",
       "listed as absent but was made"},
      {"sprite", full + "sprite ui/main b_dance\n", "sprite b_dance is not on ui/main"},
      {"atlas", full + "atlas ui/other\n", "ui/other was not made"},
  };
  for (const Case& c : cases) {
    std::vector<ResourceEntry> list;
    ASSERT_TRUE(ParseResourceList(c.list, &list, &error)) << c.name << ": " << error;
    error.clear();
    bool ok = CheckResourceList(list, out, "", &error);
    // An empty mention marks the one case that must pass. Searching for an empty string succeeds
    // on any text, so for that case this line is the real check.
    EXPECT_EQ(ok, *c.mentions == 0) << c.name << ": " << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.name << ": " << error;
  }
}

TEST_F(ArtgenTest, ContactSheetAloneWritesOnlyTheSheet) {
  std::string message;
  fs::path sheet = dir / "sheet.png";
  ASSERT_EQ(RunArtgen({"--contact-sheet", sheet.string()}, &message), 0) << message;
  auto files = Tree(dir);
  ASSERT_EQ(files.size(), 1u);
  // A size floor catches a sheet that is nearly blank. The letters PNG follow the first byte of
  // the format's signature.
  EXPECT_GT(files.begin()->second.size(), 100000u);
  EXPECT_EQ(files.begin()->second.substr(1, 3), "PNG");
}

}  // namespace
}  // namespace artgen
