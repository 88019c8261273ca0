/*
 * Tests scripts in two stages: Parse turns text into Command records, and Run plays such records
 * through a game. The parse tests check where each command's numbers and words land and that a
 * refused line is named by its number. The run test skips Parse and builds the records by hand, so
 * that a huge value reaches the store, the log and the error stream. ExpectInert is the common
 * measure for messages from both stages.
 */
#include "app/script_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Command = ScriptRunner::Command;

TEST(ScriptParse, ReadsEveryCommandWithItsNumbers) {
  const char* text =
      "# a comment\n"
      "\n"
      "frames 12\n"
      "seconds 1.5   # trailing comment\n"
      "clock -90\n"
      "tap 10 20.5\n"
      "hold 1 2 30\n"
      "tap-food 19\n"
      "click b_yes\n"
      "key back\n"
      "restart\n"
      "lang ja\n"
      "screen 600x800\n"
      "store NIMBET_LEVEL -3\n"
      "store FOOD_CHARGE_TIME_1 \"a # b \\\" c\"\n"
      "dump\n"
      "screenshot out.png\n";
  std::vector<Command> cmds;
  std::string error;
  ASSERT_TRUE(ScriptRunner::Parse(text, cmds, error)) << error;
  ASSERT_EQ(cmds.size(), 15u);
  EXPECT_EQ(cmds[0].line, 3);
  EXPECT_EQ(cmds[0].n, 12);
  EXPECT_DOUBLE_EQ(cmds[1].a, 1.5);
  EXPECT_DOUBLE_EQ(cmds[2].a, -90);
  EXPECT_DOUBLE_EQ(cmds[3].b, 20.5);
  EXPECT_EQ(cmds[4].n, 30);
  EXPECT_EQ(cmds[5].n, 19);
  // For store, b tells how to read the value: 0 means the integer in n, 1 means the text in
  // args[1].
  EXPECT_EQ(cmds[11].n, -3);
  EXPECT_EQ(cmds[11].b, 0) << "an integer";
  EXPECT_EQ(cmds[12].args[1], "a # b \" c");
  EXPECT_EQ(cmds[12].b, 1) << "a text";
  EXPECT_EQ(cmds[14].args[0], "out.png");
}

TEST(ScriptParse, RefusesABadLineNamingIt) {
  // Several entries sit just past a limit: 19 is accepted for tap-food above and 20 is not, and
  // 2147483648 is one more than a signed 32-bit integer holds.
  const char* bad[] = {
      "jump 3",
      "frames",
      "frames -1",
      "frames 2 3",
      "frames 1.5",
      "seconds x",
      "seconds -1",
      "clock 5",
      "clock +x",
      "tap 1",
      "tap a b",
      "hold 1 2",
      "hold 1 2 -4",
      "tap-food 20",
      "tap-food -1",
      "key home",
      "restart now",
      "lang j4",
      "screen 600",
      "screen 0x800",
      "store K",
      "store K 1.5",
      "store K 2147483648",
      "store K \"open",
      "click",
      "dump 1",
      "screenshot",
  };
  for (const char* line : bad) {
    std::vector<Command> cmds;
    std::string error;
    // A valid command and a blank line come first, so the bad line is the third and a parser that
    // skipped blanks in its count would report 2.
    EXPECT_FALSE(ScriptRunner::Parse(std::string("frames 1\n\n") + line + "\n", cmds, error))
        << line;
    EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << line << " -> " << error;
  }
}

// Text from a script line or a stored value that a message echoes: a short prefix in quotes,
// the full length, and no byte a terminal would act on.
void ExpectInert(const std::string& message, const std::string& length) {
  EXPECT_LT(message.size(), 300u) << message.substr(0, 300);
  // The cast matters where char is signed: bytes from 0x80 up would be negative and be taken for
  // control characters.
  for (char c : message) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << message;
  EXPECT_NE(message.find("(" + length + " bytes)"), std::string::npos) << message;
}

TEST(ScriptRun, HostileWordsAreEchoedShortAndInert) {
  // Terminal control sequences of 14 bytes, then 5242880 letters: messages must give the length as
  // 5242894 bytes.
  const std::string junk = "\x1b]0;owned\x07\x1b[2J" + std::string(5 * 1024 * 1024, 'x');
  for (const std::string& line : {junk + " 1", "frames " + junk, "key " + junk}) {
    std::vector<Command> cmds;
    std::string error;
    EXPECT_FALSE(ScriptRunner::Parse(line, cmds, error));
    EXPECT_NE(error.find("\\x1b]0;owned\\x07"), std::string::npos) << error.substr(0, 100);
    ExpectInert(error, std::to_string(junk.size()));
  }

  AppFlags flags;
  flags.headless = true;
  flags.data_dir = ::testing::TempDir() + "/hostile_words";
  std::filesystem::remove_all(flags.data_dir);
  flags.clock_ticks = 638000000000000000;
  flags.lang = "en";
  flags.asset_root = NIMBET_SCENARIO_ASSETS;
  // The fields after the arguments are a, b and n, so the store command carries b = 1 for a text
  // and frames carries n = 1.
  std::vector<Command> cmds(5);
  cmds[0] = {1, "store", {"FOOD_CHARGE_TIME_2", junk}, 0, 1, 0};
  cmds[1] = {2, "restart", {}, 0, 0, 0};
  cmds[2] = {3, "frames", {}, 0, 0, 1};
  cmds[3] = {4, "dump", {}, 0, 0, 0};
  cmds[4] = {5, "click", {junk}, 0, 0, 0};
  std::ostringstream out, err;
  EXPECT_EQ(ScriptRunner(flags, out, err).Run(cmds), 2);
  ExpectInert(err.str(), std::to_string(junk.size()));
  // Parsing the whole of out also proves that nothing but the dump was written there.
  nlohmann::json dump = nlohmann::json::parse(out.str());
  int timer_lines = 0;
  for (const auto& line : dump["log"]) {
    std::string text = line.get<std::string>();
    if (text.find("FOOD_CHARGE_TIME_2") == std::string::npos) continue;
    ++timer_lines;
    ExpectInert(text, std::to_string(junk.size()));
  }
  EXPECT_EQ(timer_lines, 1);
}

}  // namespace
