/*
 * Checks how ParseFlags turns argument lists into flags or an error text. The tests never expect
 * an exception: an empty error means success, and a refusal carries a message containing "nimbet:
 * ". Beyond single values they pin down which flags need, imply or exclude one another.
 */
#include "app/flags.h"

#include <gtest/gtest.h>

TEST(Flags, ParsesEveryFlag) {
  FlagsResult r =
      ParseFlags({"--headless", "--frames", "5", "--data-dir", "/tmp/d", "--lang", "pt", "--screen",
                  "600x800", "--seed", "9", "--dt", "0.02", "--clock", "638000000000000000"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.flags.headless);
  EXPECT_EQ(r.flags.frames, 5);
  EXPECT_EQ(r.flags.data_dir, "/tmp/d");
  EXPECT_EQ(r.flags.lang, "pt");
  EXPECT_EQ(r.flags.screen_width, 600);
  EXPECT_EQ(r.flags.screen_height, 800);
  EXPECT_EQ(r.flags.seed, 9u);
  EXPECT_DOUBLE_EQ(r.flags.dt, 0.02);
  EXPECT_EQ(r.flags.clock_ticks, 638000000000000000);
}

// Each row breaks one rule: a missing or empty value, a number out of range or not a number, half
// a size, or a flag without the one it depends on.
TEST(Flags, BadInputGivesAClearError) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--frames"},
      {"--frames", "-1"},
      {"--frames", "x"},
      {"--screen", "540"},
      {"--screen", "0x960"},
      {"--screen", "ax9"},
      {"--seed", "-3"},
      {"--lang", "1"},
      {"--lang", "toolong"},
      {"--dt", "0"},
      {"--clock", "soon"},
      {"--clock", "-1"},
      {"--clock", "3155378976000000000"},
      {"--clock", "9223372036854775807"},
      {"--script", "f.txt"},  // needs --headless
      {"--headless", "--script", "f.txt", "--frames", "3"},
      {"--assets", ""},
      {"--kill-after-flush", "3"},  // needs --flush-journal
      {"--flush-journal", "j.txt", "--kill-after-flush", "0"},
  };
  for (auto& args : cases) {
    FlagsResult r = ParseFlags(args);
    EXPECT_NE(r.error.find("nimbet: "), std::string::npos) << args[0] << " " << args.back();
  }
  // The clock's upper bound is exclusive: this value is one below the 3155378976000000000 refused
  // above and has to come through unchanged. The largest 64-bit integer, also in the table, parses
  // as a number and is still too big.
  EXPECT_EQ(ParseFlags({"--clock", "3155378975999999999"}).flags.clock_ticks, 3155378975999999999);
}

TEST(Flags, WindowAndDemoFlags) {
  FlagsResult window = ParseFlags({"--mute", "--record", "s.script", "--seed", "4"});
  ASSERT_EQ(window.error, "");
  EXPECT_TRUE(window.flags.mute);
  EXPECT_EQ(window.flags.record, "s.script");
  EXPECT_FALSE(window.flags.headless);
  // The demo runs headless; its folder is optional.
  FlagsResult demo = ParseFlags({"--demo", "docs", "--lang", "ja"});
  ASSERT_EQ(demo.error, "");
  EXPECT_TRUE(demo.flags.headless);
  EXPECT_EQ(demo.flags.demo_dir, "docs");
  EXPECT_EQ(demo.flags.lang, "ja");
  // The word after --demo is taken as the folder only if it is not itself a flag, so --lang keeps
  // its meaning here.
  EXPECT_EQ(ParseFlags({"--demo", "--lang", "ja"}).flags.demo_dir, "");
  // Recording needs the window, so it excludes both --headless and --demo, and the demo takes no
  // script, frame count or screenshot of its own.
  const std::vector<std::vector<std::string>> refused = {
      {"--record"},
      {"--record", ""},
      {"--record", "s.script", "--headless"},
      {"--demo", "--record", "s.script"},
      {"--demo", "--script", "s.script"},
      {"--demo", "--frames", "3"},
      {"--demo", "--screenshot", "a.png"},
      {"--headless", "--script", ""},
  };
  for (auto& args : refused)
    EXPECT_NE(ParseFlags(args).error.find("nimbet: "), std::string::npos) << args.back();
}

// The reset takes only the folder whose save goes.
TEST(Flags, ResetGoesOnlyWithTheDataFolder) {
  FlagsResult plain = ParseFlags({"--reset"});
  ASSERT_EQ(plain.error, "");
  EXPECT_TRUE(plain.flags.reset);
  FlagsResult folder = ParseFlags({"--data-dir", "/tmp/d", "--reset"});
  ASSERT_EQ(folder.error, "");
  EXPECT_EQ(folder.flags.data_dir, "/tmp/d");
  // The whole message is compared, not just its beginning, so a refusal for some other reason does
  // not pass. The pairs put --reset both before and after the other flag.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--reset", "--headless"}, {"--demo", "--reset"}, {"--reset", "--lang", "ja"}})
    EXPECT_NE(ParseFlags(args).error.find("nimbet: --reset goes only with --data-dir"),
              std::string::npos)
        << args.back();
}

TEST(Flags, LanguageComesFromLocaleStrings) {
  // Only the part before the underscore is kept, so a system locale can be passed as it is, while
  // a long word such as "toolong" is refused.
  EXPECT_EQ(ParseFlags({"--lang", "ja_JP.UTF-8"}).flags.lang, "ja");
  EXPECT_EQ(ParseFlags({"--lang", "es"}).flags.lang, "es");
}
