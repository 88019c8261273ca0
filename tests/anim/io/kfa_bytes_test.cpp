/*
 * Checks the byte encoding in both directions: what KfaByteWriter produces is compared with
 * literal bytes or handed to KfaByteReader, which is also fed damaged input. The reader keeps its
 * first error, so a test can make its calls and look at error() afterwards. The checksum has two
 * implementations, which must agree with each other and with a known value.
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
  // The string's length counts UTF-8 bytes, not characters: "hé" is 3, stored in four bytes before
  // the text.
  const std::vector<uint8_t> expected = {0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0xAB,
                                         0x01, 0x03, 0x00, 0x00, 0x00, 'h',  0xC3, 0xA9};
  EXPECT_EQ(w.bytes(), expected);

  KfaByteReader r(w.bytes());
  EXPECT_EQ(r.I32(), -2);
  EXPECT_EQ(r.F32(), 1.0f);
  EXPECT_EQ(r.U8(), 0xAB);
  EXPECT_TRUE(r.Bool());
  // 16 is the most bytes accepted; "text" is the field's name for an error message.
  EXPECT_EQ(r.String(16, "text"), "hé");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
}

// Varints by the fast path (5 or more bytes left) and the byte-by-byte one (at the end of the
// data), zigzag forms and narrow fields.
TEST(KfaBytes, NumbersOfEveryLengthReadBack) {
  // A varint byte carries 7 bits, so the values sit on both sides of a change in length: 127 takes
  // one byte and 128 two, 16383 two and 16384 three.
  const uint32_t values[] = {0,        1,        127,        128, 16383, 16384, (1u << 21) - 1,
                             1u << 21, 1u << 28, 0xFFFFFFFFu};
  // Zigzag maps -64 to 127, the last one-byte value, and 64 to 128, the first that needs two.
  const int32_t signed_values[] = {0, -1, 1, -64, 64, INT32_MIN, INT32_MAX};
  for (bool at_end : {false, true}) {
    for (uint32_t v : values) {
      KfaByteWriter w;
      w.Varint(v);
      const size_t length = w.size();
      // Four padding bytes after at least one byte of number leave the 5 that the fast path needs.
      if (!at_end) w.Narrow(0, 4);
      KfaByteReader r(w.bytes());
      EXPECT_EQ(r.Varint(), v);
      // The padding must stay unread, whichever path decoded the number.
      EXPECT_EQ(r.offset(), length);
      EXPECT_TRUE(r.ok()) << r.error();
    }
    for (int32_t v : signed_values) {
      KfaByteWriter w;
      w.SVarint(v);
      if (!at_end) w.Narrow(0, 4);
      KfaByteReader r(w.bytes());
      EXPECT_EQ(r.SVarint(), v);
      EXPECT_EQ(KfaUnZigZag(KfaZigZag(v)), v);
    }
  }
  EXPECT_EQ(KfaZigZag(-1), 1u);
  EXPECT_EQ(KfaZigZag(1), 2u);
  for (uint32_t width = 1; width <= 4; ++width) {
    // Width 4 has its own constant because 1u << 32 is undefined. The others lie just below the
    // limit of their width, such as 253 for one byte, so a narrower field could not hold them.
    const uint32_t v = width == 4 ? 0xFEDCBA98u : (1u << (8 * width)) - 3;
    EXPECT_EQ(KfaWidthOf(v), width);
    KfaByteWriter w;
    w.Narrow(v, width);
    ASSERT_EQ(w.size(), width);
    uint32_t back = 0;
    for (uint32_t i = 0; i < width; ++i) back |= uint32_t{w.bytes()[i]} << (8 * i);
    EXPECT_EQ(back, v);
  }
  // Nothing to take is no fault, even from no data at all.
  KfaByteReader empty(std::span<const uint8_t>{});
  // A default span has a null data pointer, so passing that pointer on would fail here.
  EXPECT_NE(empty.Take(0), nullptr);
  EXPECT_TRUE(empty.ok());
}

TEST(KfaBytes, ReadPastTheEndNamesWhereTheDataStops) {
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6};
  KfaByteReader r(bytes);
  EXPECT_EQ(r.U32(), 0x04030201u);
  // Two bytes are left for a read of four. The error names the end of the data, 6, while the
  // offset stays where the read began, 4.
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "truncated at byte 6");
  // The first fault stays; later reads give zero without moving.
  EXPECT_EQ(r.U8(), 0);
  r.Fail("something else");
  EXPECT_EQ(r.error(), "truncated at byte 6");
  EXPECT_EQ(r.offset(), 4u);
}

// The name both selects the reader call in the test body and becomes the suffix of the test's
// name, so it must be unique and made of letters, digits and underscores.
struct FieldCase {
  const char* name;
  std::vector<uint8_t> bytes;
  // The whole message; its offset includes the two prefix bytes, so a fault at the field's start
  // is at byte 2.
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
  // As a std::string, the name is compared by its text and not by its address. A name that matches
  // no branch reads nothing and fails on the empty error.
  const std::string what = c.name;
  if (what == "flag") r.Bool();
  if (what == "range") r.I32In(0, 4, "blend");
  if (what == "nan") r.FiniteF32();
  if (what == "count") r.Count(4, 1000, "part");
  // Four images of one byte would fit in the five bytes that follow, so only the limit of 3 can
  // refuse them.
  if (what == "limit") r.Count(1, 3, "image");
  if (what == "string") r.String(100, "name");
  // A number that is too big is reported at its first byte, one cut short at the end of the data:
  // 2 + 2 = 4.
  if (what == "varint" || what == "varint_cut") r.Varint();
  // The byte 0x05 is zigzag for -3, just below the lower bound.
  if (what == "svarint") r.SVarintIn(-2, 2, "step");
  if (what == "varcount") r.VarCount(2, 1000, "key");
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
                  "name of 2147483647 bytes is too long at byte 2"},
        // A fifth byte may hold only the top 4 bits.
        FieldCase{
            "varint", {0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, "number of more than 32 bits at byte 2"},
        FieldCase{"varint_cut", {0x80, 0x80}, "truncated at byte 4"},
        FieldCase{"svarint", {0x05}, "step -3 out of range at byte 2"},
        // 3 keys of at least 2 bytes cannot fit in the 4 bytes that follow.
        FieldCase{"varcount", {0x03, 1, 2, 3, 4}, "key count 3 too large at byte 2"}),
    [](const testing::TestParamInfo<FieldCase>& i) { return std::string(i.param.name); });

TEST(KfaBytes, Crc32cMatchesTheCheckValueAndContinues) {
  const std::string check = "123456789";
  const auto check_bytes = std::span(reinterpret_cast<const uint8_t*>(check.data()), check.size());
  EXPECT_EQ(KfaCrc32c(check_bytes), 0xE3069283u);
  EXPECT_EQ(KfaCrc32cByTables(check_bytes), 0xE3069283u);
  // Lengths around the 8-byte steps and the instruction's blocks of three 4 KiB lanes, and a
  // sum continued over two pieces, agree both ways.
  std::vector<uint8_t> data(40000);
  // i * 37 alone repeats every 256 bytes; adding i >> 9 makes the 4 KiB lanes differ, so lanes
  // combined in the wrong order would change the sum.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + (i >> 9) + 11);
  const auto all = std::span<const uint8_t>(data);
  for (size_t n :
       {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 100u, 12287u, 12288u, 12297u, 24583u, 40000u}) {
    SCOPED_TRACE(n);
    const uint32_t whole = KfaCrc32c(all.first(n));
    EXPECT_EQ(KfaCrc32cByTables(all.first(n)), whole);
    // For lengths 0 and 1 the cut is 0, so the sum of an empty piece must also work as a start
    // value. For 40000 it is 13333, which leaves more than one block of 12288 bytes on both sides.
    const size_t cut = n / 3;
    EXPECT_EQ(KfaCrc32c(all.subspan(cut, n - cut), KfaCrc32c(all.first(cut))), whole);
    EXPECT_EQ(KfaCrc32cByTables(all.subspan(cut, n - cut), KfaCrc32cByTables(all.first(cut))),
              whole);
  }
  EXPECT_NE(KfaCrc32c(all.first(16)), KfaCrc32c(all.subspan(1, 16)));
}

}  // namespace
