// The kfimport executable end to end.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/tools/kfimport/kf_import_test_files.h"

namespace {

// Kfimport fills this by position, so the order of the fields matters: err comes before out. The
// code is -1 when the command did not exit normally.
struct CliRun {
  int code;
  std::string err;
  std::string out;
};

// Reads a captured stream whole and deletes its file, so captures do not stay among the importer's
// outputs. An empty or unopenable file gives an empty string.
std::string Take(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(path);
  return text.str();
}

// The shell splits args at spaces, so one string can carry several arguments. Both streams go to
// files in the scratch folder, which must outlive the call.
CliRun Kfimport(const kfimport_test::Scratch& s, const std::string& args) {
  const std::string err = s.Path("stderr.txt"), out = s.Path("stdout.txt");
  int status =
      std::system((std::string(KFIMPORT_BIN) + " " + args + " > " + out + " 2> " + err).c_str());
  // std::system returns a wait status, not an exit code, so it has to be unpacked before it can be
  // compared with 0, 1 or 2.
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const std::string err_text = Take(err);
  return {code, err_text, Take(out)};
}

TEST(KfimportCli, ImportsAGoodFileQuietly) {
  kfimport_test::Scratch s;
  const std::string in = s.Write("walk.kfanim.json", kfimport_test::kWalk);
  CliRun r = Kfimport(s, in + " " + s.Path("walk.kfa"));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_GT(std::filesystem::file_size(s.Path("walk.kfa")), 16u);
}

TEST(KfimportCli, ARuleViolationIsOneLineExitOneAndNoOutput) {
  kfimport_test::Scratch s;
  std::string text = kfimport_test::kWalk;
  // The quotes are part of the match, so only the key itself is renamed, and the JSON stays well
  // formed.
  text.replace(text.find("\"POSY\""), 6, "\"POSZ\"");
  const std::string in = s.Write("walk.kfanim.json", text);
  CliRun r = Kfimport(s, in + " " + s.Path("walk.kfa"));
  EXPECT_EQ(r.code, 1);
  // Comparing the whole text proves there is no second line. The part number counts from 0: root
  // is 0, body is 1.
  EXPECT_EQ(r.err, "kfimport: " + in + ": part 1 'body': POSZ: unknown tag\n");
  EXPECT_FALSE(std::filesystem::exists(s.Path("walk.kfa")));
}

TEST(KfimportCli, WrongArgumentsShowTheUsage) {
  kfimport_test::Scratch s;
  CliRun r = Kfimport(s, "only_one.json");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("usage: kfimport IN.kfanim.json OUT.kfa"), std::string::npos);
}

TEST(KfimportCli, HelpPrintsTheUsageAndExitsZero) {
  kfimport_test::Scratch s;
  // The last entry puts --help after a single operand, which would otherwise be a usage error with
  // code 2.
  for (const char* flag : {"--help", "-h", "a.kfanim.json --help"}) {
    CliRun r = Kfimport(s, flag);
    EXPECT_EQ(r.code, 0) << flag;
    EXPECT_EQ(r.err, "") << flag;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.out.rfind("usage: kfimport IN.kfanim.json OUT.kfa\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--help"), std::string::npos);
  }
}

}  // namespace
