/*
 * Feeds hand-built JSON to the two parsers of TextTables, then reads both tables through their
 * accessors from a folder of the test's own. The parsers fill a struct per call, so those tests
 * share nothing. The accessors keep state for the whole process, so that test resets them before
 * each stage and once more at its end.
 */
#include "shell/text_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "tests/shell/screens_fixture.h"

namespace {

using screens_test::Lines;
using screens_test::Rows;

// The three arguments go in as raw JSON values, unquoted, so a case can pass a malformed one such
// as [1,2].
std::string EndingJson(const std::string& ja, const std::string& en, const std::string& es) {
  return "{\"ja\":" + ja + ",\"en\":" + en + ",\"es\":" + es + "}";
}

TEST(TextTables, ParsesTheThreeLanguages) {
  TextTables::Ending e;
  std::string error;
  ASSERT_TRUE(TextTables::ParseEnding(EndingJson(Lines("ja", 21), Lines("en", 21), Lines("es", 21)),
                                      e, &error))
      << error;
  EXPECT_EQ(e.ja[0], "ja0");
  EXPECT_EQ(e.en[20], "en20");
  EXPECT_EQ(e.es[7], "es7");

  TextTables::Book b;
  ASSERT_TRUE(TextTables::ParseBook("{\"ja\":" + Rows("ja", 8, 2) + ",\"en\":" + Rows("en", 8, 8) +
                                        ",\"es\":" + Rows("es", 10, 10) + "}",
                                    b, &error))
      << error;
  EXPECT_EQ(b.ja[3][0], "ja3.0\n");
  EXPECT_EQ(b.ja[3][1], "ja3.1");
  // This Japanese row has text in its first two cells only; the third is present but empty, which
  // the parser accepts.
  EXPECT_EQ(b.ja[3][2], "");
  EXPECT_EQ(b.es[12][9], "es12.9");
}

// A bad language is named and left empty; the good ones still fill.
TEST(TextTables, BadShapesLeaveOnlyTheirLanguageEmpty) {
  // An ending language needs exactly 21 strings: 20, 2 and 22 are refused, and so is a language
  // left out.
  const struct {
    std::string json;
    const char* bad;
  } cases[] = {
      {EndingJson(Lines("ja", 20), Lines("en", 21), Lines("es", 21)), "\"ja\""},
      {EndingJson(Lines("ja", 21), "[1,2]", Lines("es", 21)), "\"en\""},
      {EndingJson(Lines("ja", 21), Lines("en", 21), Lines("es", 22)), "\"es\""},
      {"{\"ja\":" + Lines("ja", 21) + ",\"en\":" + Lines("en", 21) + "}", "\"es\" is missing"},
  };
  for (const auto& c : cases) {
    TextTables::Ending e;
    std::string error;
    EXPECT_FALSE(TextTables::ParseEnding(c.json, e, &error));
    EXPECT_NE(error.find(c.bad), std::string::npos) << error;
    // Each test adds 0 or 1, so 2 means both good languages were filled although the parse
    // returned false.
    int filled = !e.ja[0].empty() + !e.en[0].empty() + !e.es[0].empty();
    EXPECT_EQ(filled, 2) << error;
  }
  for (const char* text : {"", "not json", "[]", "{\"ja\": 3"}) {
    TextTables::Ending e;
    std::string error;
    EXPECT_FALSE(TextTables::ParseEnding(text, e, &error)) << text;
    EXPECT_FALSE(error.empty());
  }
  // A row of the wrong length spoils its whole language.
  TextTables::Book b;
  std::string error;
  // Eight strings to a row suit ja and en above, but es needs ten.
  std::string es_short = Rows("es", 8, 8);
  EXPECT_FALSE(TextTables::ParseBook(
      "{\"ja\":" + Rows("ja", 8, 8) + ",\"en\":" + Rows("en", 8, 8) + ",\"es\":" + es_short + "}",
      b, &error));
  EXPECT_NE(error.find("\"es\" is not 13 rows of 10 strings"), std::string::npos) << error;
  EXPECT_EQ(b.es[0][0], "");
  EXPECT_EQ(b.en[0][0], "en0.0\n");
}

// A missing file reads as empty strings, logged once however often it is asked for.
TEST(TextTables, MissingFileIsLoggedOnceAndReadsEmpty) {
  engine::Log::SetEchoToStderr(false);
  std::string root = screens_test::OwnTempDir("text_tables_missing");
  // A text file left by an earlier run would hide the missing-file case.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  engine::Resources::SetRoot(root);
  TextTables::ResetForNewProcess();
  engine::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(TextTables::EndingTexts().ja[5], "");
    EXPECT_EQ(TextTables::BookTexts().es[12][9], "");
  }
  EXPECT_EQ(log.Count("text/ending.json", engine::LogLevel::Warning), 1);
  EXPECT_EQ(log.Count("text/book.json", engine::LogLevel::Warning), 1);
  // A new process reads the file again, now that it is there.
  std::filesystem::create_directories(root + "/text");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // next read.
  std::ofstream(root + "/text/ending.json")
      << EndingJson(Lines("ja", 21), Lines("en", 21), Lines("es", 21));
  TextTables::ResetForNewProcess();
  EXPECT_EQ(TextTables::EndingTexts().ja[5], "ja5");
  // Drops the texts read from this folder, so a later test in the process does not see them.
  TextTables::ResetForNewProcess();
  engine::Log::SetEchoToStderr(true);
}

}  // namespace
