/*
 * Checks the exact JSON text produced for numbers, strings and a nested object, so that a change
 * in digits, escapes or spacing shows up at once.
 */
#include "tools/kfdump/kfdump_json.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(KfdumpJson, FloatsHaveNineSignificantDigits) {
  // Nine digits are enough to read back the same float: 123456789 is stored as the nearest float,
  // 123456792, and prints as that.
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"},
      {1.0f, "1"},
      {-0.5f, "-0.5"},
      {0.1f, "0.100000001"},
      {1.0f / 3, "0.333333343"},
      {123456789.0f, "123456792"},
      {1e10f, "1e+10"},
      {2.5e-7f, "2.49999999e-07"},
      {0.5f, "0.5"},
      {1e-7f, "1.00000001e-07"},
      {1e20f, "1.00000002e+20"},
      {1e-5f, "9.99999975e-06"},
      {-0.0f, "-0"},
      {std::numeric_limits<float>::infinity(), "null"},
      {-std::numeric_limits<float>::infinity(), "null"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {-std::numeric_limits<float>::quiet_NaN(), "null"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(KfdumpFloat(v), text) << text;
}

TEST(KfdumpJson, StringsAreEscaped) {
  std::string out;
  KfdumpAppendString(out, "a\"b\\c\n\x01é");
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\n\\u0001é\"");
}

TEST(KfdumpJson, WriterPlacesCommasAndLineBreaks) {
  // The calls carry no separators; the writer puts the comma before the line break that Newline
  // asks for.
  KfdumpJsonWriter j;
  j.BeginObject();
  j.Key("a");
  j.Int(1);
  j.Newline();
  j.Key("b");
  j.BeginArray();
  j.Float(0.5f);
  j.Bool(true);
  j.Null();
  j.String("x");
  j.EndArray();
  j.EndObject();
  EXPECT_EQ(j.text(), "{\"a\": 1,\n  \"b\": [0.5, true, null, \"x\"]}");
}

}  // namespace
