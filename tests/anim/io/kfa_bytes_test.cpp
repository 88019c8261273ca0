/*
 * Checks the byte writer and reader beneath the asset format, and its checksum. The first test
 * writes a few kinds of value, compares the exact bytes and reads them back in the same order,
 * because the data carries no type marks. The fault tests show that the reader keeps its first
 * error with a byte offset, so a caller may go on reading and look at ok() or error() afterwards.
 * The checksum test holds two implementations against each other and against a known result.
 */
#include "anim/io/kfa_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(KfaBytes, FieldsAreLittleEndianAndReadBack) {
  KfaByteWriter w;
  w.I32(-2);
  w.F32(1.0f);
  w.U8(0xAB);
  w.Bool(true);
  w.String("hé");
  // -2 becomes FE FF FF FF and 1.0f, which is 0x3F800000, becomes 00 00 80 3F. The string's length
  // prefix counts bytes, not characters: "hé" takes 3.
  const std::vector<uint8_t> expected = {0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0xAB,
                                         0x01, 0x03, 0x00, 0x00, 0x00, 'h',  0xC3, 0xA9};
  EXPECT_EQ(w.bytes(), expected);

  KfaByteReader r(w.bytes());
  EXPECT_EQ(r.I32(), -2);
  EXPECT_EQ(r.F32(), 1.0f);
  EXPECT_EQ(r.U8(), 0xAB);
  EXPECT_TRUE(r.Bool());
  EXPECT_EQ(r.String(16, "text"), "hé");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(KfaBytes, ReadPastTheEndNamesWhereTheDataStops) {
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6};
  KfaByteReader r(bytes);
  EXPECT_EQ(r.U32(), 0x04030201u);
  // Only bytes 4 and 5 are left for a four-byte read, so it takes neither: the offset stays at 4
  // while the error names 6, the end of the data.
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "truncated at byte 6");
  // The first fault stays; later reads give zero without moving.
  EXPECT_EQ(r.U8(), 0);
  r.Fail("something else");
  EXPECT_EQ(r.error(), "truncated at byte 6");
  EXPECT_EQ(r.offset(), 4u);
}

// The name selects the read in the test body and also becomes the test's suffix, so a new case
// needs a matching branch there.
struct FieldCase {
  const char* name;
  std::vector<uint8_t> bytes;
  std::string error;
};

class KfaBytesFaults : public testing::TestWithParam<FieldCase> {};

TEST_P(KfaBytesFaults, ReportsTheFieldOffset) {
  const FieldCase& c = GetParam();
  std::vector<uint8_t> bytes = {9, 9};  // a prefix so offsets are not 0
  bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
  KfaByteReader r(bytes);
  r.U8();
  r.U8();
  const std::string what = c.name;
  if (what == "flag") r.Bool();
  if (what == "range") r.I32In(0, 4, "blend");
  if (what == "nan") r.FiniteF32();
  if (what == "count") r.Count(4, 1000, "part");
  // Four one-byte items would fit in the 5 bytes left, so it is the cap of 3 that refuses them.
  if (what == "limit") r.Count(1, 3, "image");
  if (what == "string") r.String(100, "name");
  EXPECT_EQ(r.error(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KfaBytesFaults,
    testing::Values(
        FieldCase{"flag", {2}, "bad flag 2 at byte 2"},
        FieldCase{"range", {5, 0, 0, 0}, "blend 5 out of range at byte 2"},
        FieldCase{"nan", {0, 0, 0xC0, 0x7F}, "non-finite number at byte 2"},
        // 3 parts of at least 4 bytes cannot fit in the 8 bytes that follow.
        FieldCase{
            "count", {3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, "part count 3 too large at byte 2"},
        FieldCase{"limit", {4, 0, 0, 0, 1, 2, 3, 4, 5}, "image count 4 too large at byte 2"},
        FieldCase{"string",
                  {0xFF, 0xFF, 0xFF, 0x7F, 'a'},
                  "name of 2147483647 bytes is too long at byte 2"}),
    [](const testing::TestParamInfo<FieldCase>& i) { return std::string(i.param.name); });

TEST(KfaBytes, Crc32cMatchesTheCheckValueAndContinues) {
  const std::string check = "123456789";
  const auto check_bytes = std::span(reinterpret_cast<const uint8_t*>(check.data()), check.size());
  EXPECT_EQ(KfaCrc32c(check_bytes), 0xE3069283u);
  EXPECT_EQ(KfaCrc32cByTables(check_bytes), 0xE3069283u);
  // Lengths around the 8-byte steps and the instruction's blocks of three 4 KiB lanes, and a
  // sum continued over two pieces, agree both ways.
  std::vector<uint8_t> data(40000);
  // i * 37 alone repeats after 256 bytes; adding i >> 9 makes the 4 KiB lanes differ, so mixing
  // them up changes the sum.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + (i >> 9) + 11);
  const auto all = std::span<const uint8_t>(data);
  for (size_t n :
       {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 100u, 12287u, 12288u, 12297u, 24583u, 40000u}) {
    SCOPED_TRACE(n);
    const uint32_t whole = KfaCrc32c(all.first(n));
    EXPECT_EQ(KfaCrc32cByTables(all.first(n)), whole);
    // The cut is mostly unaligned, such as 33 for 100 bytes, and for lengths 0 and 1 the first
    // piece is empty.
    const size_t cut = n / 3;
    EXPECT_EQ(KfaCrc32c(all.subspan(cut, n - cut), KfaCrc32c(all.first(cut))), whole);
    EXPECT_EQ(KfaCrc32cByTables(all.subspan(cut, n - cut), KfaCrc32cByTables(all.first(cut))),
              whole);
  }
  EXPECT_NE(KfaCrc32c(all.first(16)), KfaCrc32c(all.subspan(1, 16)));
}

}  // namespace
