/*
 * Checks the conversion between a dotted version text and one integer that holds major, minor and
 * patch in bytes from high to low. The pieces are read as hexadecimal digits. A wrong number of
 * pieces is logged and gives -1, while an unreadable piece throws.
 */
#include "anim/model/kf_version.h"

#include <gtest/gtest.h>

#include "anim/model/kf_enums.h"
#include "engine/core/log.h"

namespace {

TEST(KfVersion, ToInt) {
  struct Case {
    const char* text;
    int32_t want;
  };
  // "3.20.0" is 0x032000, or 204800. In the last row 0x100 << 8 lands on the bit that major 1
  // already sets, so the result is 0x10000.
  const Case cases[] = {
      {"3.20.0", static_cast<int32_t>(KfAnimeFormatVersion::V320)},
      {"1.00.70", static_cast<int32_t>(KfAnimeFormatVersion::V100)},
      {"a.b.c", (10 << 16) | (11 << 8) | 12},
      {"0.0.0", 0},
      // Pieces are not masked: a large minor spills into the major byte.
      {"1.100.0", (1 << 16) | (0x100 << 8)},
  };
  for (const Case& c : cases) EXPECT_EQ(KfVersion::ToInt(c.text), c.want) << c.text;
}

TEST(KfVersion, WrongPieceCountIsLogged) {
  engine::LogCapture log;
  EXPECT_EQ(KfVersion::ToInt("1.0"), -1);
  EXPECT_EQ(KfVersion::ToInt("1.0.0.0"), -1);
  // Splitting an empty text still yields one empty piece, hence the count of 1 in the log.
  EXPECT_EQ(KfVersion::ToInt(""), -1);
  EXPECT_EQ(log.Count("The number of version digits are invalid: 2", engine::LogLevel::Error), 1);
  EXPECT_EQ(log.Count("The number of version digits are invalid: 4", engine::LogLevel::Error), 1);
  EXPECT_EQ(log.Count("The number of version digits are invalid: 1", engine::LogLevel::Error), 1);
}

TEST(KfVersion, BadPieceRaisesAParseError) {
  // The cases are an empty piece, a non-hex letter, a sign, a 0x prefix and a nine-digit number
  // that does not fit 32 bits.
  for (const char* text : {"1..0", "1.x.0", "1.-1.0", "1.0x10.0", "1.100000000.0"})
    EXPECT_THROW(KfVersion::ToInt(text), KfParseError) << text;
}

TEST(KfVersion, ToString) {
  // Minor and patch are padded to two digits, the major number is not.
  EXPECT_EQ(KfVersion::ToString(204800), "3.20.00");
  EXPECT_EQ(KfVersion::ToString(static_cast<int32_t>(KfAnimeFormatVersion::V100)), "1.00.70");
  EXPECT_EQ(KfVersion::ToString(0xAB0C0D), "AB.0C.0D");
  // Neither 255 nor 0 has a major part, and both give no text.
  EXPECT_EQ(KfVersion::ToString(255), std::nullopt);
  EXPECT_EQ(KfVersion::ToString(0), std::nullopt);
}

}  // namespace
