/*
 * Checks a helper that writes a float as its shortest text and one that reads a double from text.
 * Tables hold chosen cases, a sampled sweep goes to text and back through strtof, and where the
 * library has floating-point charconv both helpers are compared with it. The sweeps share one
 * sampler that passes raw bit patterns, so each check turns them into floats itself.
 */
#include "engine/core/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

// Where the C++ library has floating-point to_chars and from_chars, the helpers must agree with
// it; everywhere they must meet the tables below.
#ifdef __cpp_lib_to_chars
#define NIMBET_LIBRARY_CHARCONV 1
#endif

namespace {

// Copying the bytes is the defined way to view an integer as a float, and it lets a table row name
// one exact value, such as 0x3f800001 for the next float above 1.
float FromBits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

#ifdef NIMBET_LIBRARY_CHARCONV
// to_chars without a precision gives the shortest text that reads back. It writes no terminating
// NUL, so the string is built up to the returned end.
std::string LibraryText(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
#endif

// Every power of two with its neighbours (where the gap below halves), a stride through all bit
// patterns of both signs, and the subnormals of few digits.
template <class F>
void ForSampledFloats(F check) {
  // e covers the top nine bits, sign and exponent, so 0 to 255 are positive and 256 to 511
  // negative. At e = 0 a negative d wraps to patterns near 0xffffffff, which are NaNs.
  for (std::uint32_t e = 0; e < 512; ++e)
    for (int d = -2; d <= 2; ++d) check((e << 23) + static_cast<std::uint32_t>(d));
  // The counter has 64 bits because a 32-bit one would wrap before 2^32 and never end the loop.
  // The stride gives about 41,000 samples.
  for (std::uint64_t b = 0; b < (std::uint64_t{1} << 32); b += 104729)
    check(static_cast<std::uint32_t>(b));
  for (std::uint32_t b = 0; b < 2000; ++b) check(b);
}

TEST(ShortestFloatText, WritesTheShortestTextThatReadsBack) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {0.3f, "0.3"},
      {1.0f, "1"},
      {-5.5f, "-5.5"},
      {16.0f / 9.0f, "1.7777778"},
      {4.2f, "4.2"},
      {100.0f, "100"},
      {123456789.0f, "123456792"},  // plain is shorter than 1.2345679e+08, and then whole
      {1e9f, "1e+09"},              // the exponent form is shorter
      {1.5e-7f, "1.5e-07"},
      {0.001f, "0.001"},  // plain on a tie of length with 1e-03
      {0.0001f, "1e-04"},
      {0.00001f, "1e-05"},
      {FromBits(0x4dfffffe), "536870848"},  // whole: as exact as it is short
      {1e20f, "1e+20"},
      {3.4028235e38f, "3.4028235e+38"},         // the largest float
      {1.17549435e-38f, "1.1754944e-38"},       // the smallest normal
      {FromBits(1), "1e-45"},                   // the smallest subnormal
      {FromBits(0x007fffff), "1.1754942e-38"},  // the largest subnormal
      {FromBits(0x4b800000), "16777216"},       // 2^24: the lower neighbour is half as far
      {FromBits(0x4c000000), "33554432"},       // 2^25
      {FromBits(0x5f000000), "9.223372e+18"},   // 2^63
      {FromBits(0x3f800001), "1.0000001"},
      {FromBits(0x3f7fffff), "0.99999994"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
      {-std::numeric_limits<float>::quiet_NaN(), "-nan"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::ShortestFloatText(c.value), c.text) << c.text;
#ifdef NIMBET_LIBRARY_CHARCONV
    // Holding the library to the same rows shows whether a failure comes from the helper or from
    // the row.
    EXPECT_EQ(LibraryText(c.value), c.text) << "the table itself: " << c.text;
#endif
  }
}

TEST(ShortestFloatText, ReadsBackAsTheSameFloat) {
  int differ = 0;
  ForSampledFloats([&](std::uint32_t bits) {
    float v = FromBits(bits);
    // The text carries no NaN payload, so the bits of a NaN cannot be expected back.
    if (std::isnan(v)) return;
    std::string text = engine::ShortestFloatText(v);
    float back = std::strtof(text.c_str(), nullptr);
    std::uint32_t back_bits;
    // Bits are compared, not values, because -0 == 0 would hide a lost sign.
    std::memcpy(&back_bits, &back, sizeof back_bits);
    // Every mismatch is counted but only the first ten are printed; the total is checked after the
    // sweep.
    if (back_bits != bits && ++differ <= 10)
      ADD_FAILURE() << std::hex << bits << ": " << text << " reads back as " << back_bits;
  });
  EXPECT_EQ(differ, 0);
}

TEST(ReadDouble, ReadsDecimalsAndStopsWhereTheyEnd) {
  const struct {
    const char* text;
    int length;  // of the number read
    std::errc ec;
    double value;  // when read
  } cases[] = {
      {"1.5", 3, std::errc(), 1.5},
      {"-2.25e2x", 7, std::errc(), -225},
      {".5", 2, std::errc(), 0.5},
      {"1e", 1, std::errc(), 1},
      {"1e+", 1, std::errc(), 1},
      {"12abc", 2, std::errc(), 12},
      {"0.30000000000000004", 19, std::errc(), 0.30000000000000004},
      {"4.9e-324", 8, std::errc(), 4.9e-324},
      {"-INF", 4, std::errc(), -std::numeric_limits<double>::infinity()},
      {"infinit", 3, std::errc(), std::numeric_limits<double>::infinity()},
      {"", 0, std::errc::invalid_argument, -7},
      {"+1", 0, std::errc::invalid_argument, -7},
      {" 1", 0, std::errc::invalid_argument, -7},
      {"-.", 0, std::errc::invalid_argument, -7},
      {"0x10", 1, std::errc(), 0},
      {"1e400", 5, std::errc::result_out_of_range, -7},
      {"1e-400", 6, std::errc::result_out_of_range, -7},
  };
  for (const auto& c : cases) {
    // No row reads -7 as its number, so a row that expects -7 shows that a failed read left the
    // variable alone. Out-of-range input does so too, although its end pointer passes the whole
    // number: 5 for 1e400.
    double v = -7;
    auto r = engine::ReadDouble(c.text, c.text + std::strlen(c.text), v);
    EXPECT_EQ(r.ptr - c.text, c.length) << "'" << c.text << "'";
    EXPECT_EQ(static_cast<int>(r.ec), static_cast<int>(c.ec)) << "'" << c.text << "'";
    EXPECT_EQ(v, c.value) << "'" << c.text << "'";
  }
}

#ifdef NIMBET_LIBRARY_CHARCONV

TEST(ShortestFloatText, MatchesTheLibraryAcrossTheFloats) {
  int differ = 0;
  ForSampledFloats([&](std::uint32_t bits) {
    // NaNs are not skipped here, since their texts can be compared.
    float v = FromBits(bits);
    std::string mine = engine::ShortestFloatText(v), library = LibraryText(v);
    if (mine != library && ++differ <= 10)
      ADD_FAILURE() << std::hex << bits << ": " << mine << " != " << library;
  });
  EXPECT_EQ(differ, 0);
}

TEST(ReadDouble, ReadsAsTheLibraryDoes) {
  const char* cases[] = {
      "0",
      "-0",
      "1",
      "1.5",
      "-2.25",
      ".5",
      "5.",
      "0.1",
      "1e10",
      "1E-3",
      "1e+2",
      "1e",
      "1e+",
      "1ex",
      "12abc",
      "007",
      "",
      "-",
      ".",
      "-.",
      "+1",
      " 1",
      "e5",
      "abc",
      "inf",
      "-INF",
      "infinity",
      "infinit",
      "nan",
      "NaN(x_1)",
      "nan(",
      "1e400",
      "-1e400",
      "1e-400",
      "4.9e-324",
      "2.2250738585072014e-308",
      "0e999",
      "0x10",
      "123456789012345678901234567890",
      "0.30000000000000004",
      "1.7976931348623157e308",
  };
  for (const char* text : cases) {
    const char* end = text + std::strlen(text);
    double mine = -7, library = -7;
    auto m = engine::ReadDouble(text, end, mine);
    auto l = std::from_chars(text, end, library);
    EXPECT_EQ(m.ptr - text, l.ptr - text) << "'" << text << "'";
    EXPECT_EQ(static_cast<int>(m.ec), static_cast<int>(l.ec)) << "'" << text << "'";
    // False only when both are NaN, which never equals itself; if just one is NaN, the comparison
    // runs and fails.
    if (mine == mine || library == library) {
      EXPECT_EQ(mine, library) << "'" << text << "'";
      // -0 equals 0, so the sign needs its own check.
      EXPECT_EQ(std::signbit(mine), std::signbit(library)) << "'" << text << "'";
    }
  }
}

#endif

}  // namespace
