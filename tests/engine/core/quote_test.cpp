/*
 * Checks how text is quoted for showing: which bytes are escaped, which valid UTF-8 passes
 * unchanged, and where long input is cut. The expected strings are built from the limits
 * themselves, so they follow a change of kQuoteChars or kQuotePathChars.
 */
#include "engine/core/quote.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(Quote, EscapesWhatATerminalWouldActOn) {
  struct Case {
    // A std::string, because one row holds a NUL inside: its explicit length of 8 keeps the bytes
    // that a C string would lose after "nul".
    std::string text;
    std::string quoted;
  };
  const Case cases[] = {
      {"", "\"\""},
      {"icon_retry", "\"icon_retry\""},
      {"a \"b\" c\\d", "\"a \\\"b\\\" c\\\\d\""},
      {"line\nnext\r\tend", "\"line\\nnext\\r\\tend\""},
      {"\x1b]0;title\x07\x1b[2J", "\"\\x1b]0;title\\x07\\x1b[2J\""},
      {std::string("nul\0del\x7f", 8), "\"nul\\x00del\\x7f\""},
      {"もぐもぐ ñ", "\"もぐもぐ ñ\""},
      {"\xc2\x9b"
       "31m",
       "\"\\u009b31m\""},  // C1 control sequence introducer
      {"abc\xe2\x80\xae"
       "txt",
       "\"abc\\u202etxt\""},                               // right-to-left override
      {"\xff\xc3(\xe3\x81", "\"\\xff\\xc3(\\xe3\\x81\""},  // not UTF-8, a cut sequence
      {"\xc0\xaf", "\"\\xc0\\xaf\""},                      // overlong '/'
  };
  for (const Case& c : cases) EXPECT_EQ(Quote(c.text), c.quoted) << c.text;
}

TEST(Quote, ShowsABoundedPrefixAndTheFullLength) {
  // Exactly at the limit nothing is cut and no byte count is added.
  EXPECT_EQ(Quote(std::string(kQuoteChars, 'x')), "\"" + std::string(kQuoteChars, 'x') + "\"");
  std::string big(10 * 1024 * 1024, 'y');
  EXPECT_EQ(Quote(big), "\"" + std::string(kQuoteChars, 'y') + "...\" (10485760 bytes)");
  // Cut at a character, never inside one; an escape counts as one character.
  std::string wide;
  for (int i = 0; i < 100; ++i) wide += "も";
  // Each of these characters is 3 bytes long, so the prefix is 3 * kQuoteChars bytes while the
  // count gives all 300.
  EXPECT_EQ(Quote(wide), "\"" + wide.substr(0, 3 * kQuoteChars) + "...\" (300 bytes)");
  // A path keeps room for a long folder.
  std::string path = "/" + std::string(kQuotePathChars - 1, 'p');
  EXPECT_EQ(QuotePath(path), "\"" + path + "\"");
  // The path already fills the limit, so the two added bytes appear only in the count.
  EXPECT_EQ(QuotePath(path + "/x"),
            "\"" + path + "...\" (" + std::to_string(path.size() + 2) + " bytes)");
  std::string bells(200, '\a');
  std::string shown;
  for (std::size_t i = 0; i < kQuoteChars; ++i) shown += "\\x07";
  EXPECT_EQ(Quote(bells), "\"" + shown + "...\" (200 bytes)");
}

}  // namespace
}  // namespace engine
