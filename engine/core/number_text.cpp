#include "engine/core/number_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// An unsigned integer of 288 bits: room for a float's exact value scaled by a power of ten.
struct Big {
  static constexpr int kLimbs = 9;
  std::uint32_t w[kLimbs] = {};

  explicit Big(std::uint64_t v) {
    w[0] = static_cast<std::uint32_t>(v);
    w[1] = static_cast<std::uint32_t>(v >> 32);
  }
  void ShiftLeft(int n) {
    const int limbs = n / 32, bits = n % 32;
    for (int i = kLimbs - 1; i >= 0; --i) {
      std::uint64_t hi = i - limbs >= 0 ? w[i - limbs] : 0;
      std::uint64_t lo = i - limbs - 1 >= 0 ? w[i - limbs - 1] : 0;
      w[i] = static_cast<std::uint32_t>(bits ? (hi << bits) | (lo >> (32 - bits)) : hi);
    }
  }
  void Multiply(std::uint32_t f) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : w) {
      carry += static_cast<std::uint64_t>(limb) * f;
      limb = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
  }
  void MultiplyPow10(int n) {
    for (; n >= 9; n -= 9) Multiply(1000000000u);
    static constexpr std::uint32_t kSmall[] = {1,      10,      100,      1000,     10000,
                                               100000, 1000000, 10000000, 100000000};
    Multiply(kSmall[n]);
  }
  void Subtract(const Big& b) {  // *this >= b
    std::int64_t borrow = 0;
    for (int i = 0; i < kLimbs; ++i) {
      std::int64_t d = static_cast<std::int64_t>(w[i]) - b.w[i] - borrow;
      borrow = d < 0;
      w[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
  }
  bool IsZero() const {
    for (std::uint32_t limb : w)
      if (limb) return false;
    return true;
  }
};

int Compare(const Big& a, const Big& b) {
  for (int i = Big::kLimbs - 1; i >= 0; --i)
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
  return 0;
}

// floor(num / den), small enough for 42 bits; num becomes the remainder.
std::uint64_t Divide(Big& num, const Big& den) {
  std::uint64_t q = 0;
  for (int bit = 41; bit >= 0; --bit) {
    Big t = den;
    t.ShiftLeft(bit);
    if (Compare(t, num) <= 0) {
      num.Subtract(t);
      q |= std::uint64_t{1} << bit;
    }
  }
  return q;
}

// x * 2^e2 / 10^k as a quotient and remainder over the returned denominator.
struct Scaled {
  std::uint64_t quotient;
  bool exact;       // no remainder
  bool above_half;  // remainder > half the denominator
  bool half;        // remainder == half the denominator
};

Scaled Scale(std::uint64_t x, int e2, int k) {
  Big num(x), den(1);
  if (e2 >= 0)
    num.ShiftLeft(e2);
  else
    den.ShiftLeft(-e2);
  if (k >= 0)
    den.MultiplyPow10(k);
  else
    num.MultiplyPow10(-k);
  Scaled s{};
  s.quotient = Divide(num, den);
  s.exact = num.IsZero();
  num.ShiftLeft(1);
  int c = Compare(num, den);
  s.above_half = c > 0;
  s.half = c == 0;
  return s;
}

int DigitCount(std::uint64_t d) {
  int n = 1;
  while (d >= 10) {
    d /= 10;
    ++n;
  }
  return n;
}

}  // namespace

char* WriteShortestFloat(char* out, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  if (bits >> 31) *out++ = '-';
  const std::uint32_t exponent = (bits >> 23) & 0xff, fraction = bits & 0x7fffff;
  if (exponent == 0xff) {
    const char* word = fraction ? "nan" : "inf";
    std::memcpy(out, word, 3);
    return out + 3;
  }
  if (exponent == 0 && fraction == 0) {
    *out++ = '0';
    return out;
  }
  // v = m * 2^e exactly; it reads back from anything in [mm, mp] * 2^(e-2) (the ends included
  // when m is even, as halfway values round to the even neighbour).
  const std::uint64_t m = exponent ? (fraction | 0x800000u) : fraction;
  const int e = exponent ? static_cast<int>(exponent) - 150 : -149;
  const int e2 = e - 2;
  const std::uint64_t mv = 4 * m, mp = 4 * m + 2,
                      mm = (fraction == 0 && exponent > 1) ? 4 * m - 1 : 4 * m - 2;
  const bool ends_in = m % 2 == 0;
  // The largest power of ten k with a whole D such that D * 10^k lies in the range: the fewest
  // digits. Starts above it and steps down.
  int k = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(v))))) + 2;
  std::uint64_t lo = 0, hi = 0;
  for (;; --k) {
    Scaled l = Scale(mm, e2, k), h = Scale(mp, e2, k);
    lo = l.quotient + ((l.exact && ends_in) ? 0 : 1);
    hi = h.quotient - ((h.exact && !ends_in) ? 1 : 0);
    if (lo <= hi) break;
  }
  // Of the candidates, the nearest to v; a tie takes the even one.
  Scaled c = Scale(mv, e2, k);
  std::uint64_t d = c.quotient;
  if (c.above_half || (c.half && d % 2 == 1)) ++d;
  if (d < lo) d = lo;
  if (d > hi) d = hi;

  char digits[24];
  const int n = DigitCount(d);
  for (int i = n - 1; i >= 0; --i, d /= 10) digits[i] = static_cast<char>('0' + d % 10);
  const int x = n - 1 + k;  // the exponent of the first digit
  const int ax = x < 0 ? -x : x;
  const int sci_len = n + (n > 1 ? 1 : 0) + 2 + (ax >= 100 ? 3 : 2);
  const int fixed_len = k >= 0 ? n + k : (n > -k ? n + 1 : 2 - k);
  if (fixed_len <= sci_len) {
    if (k > 0) {
      // A whole number: its exact digits are as short as the rounded ones with zeros.
      std::uint64_t whole = e >= 0 ? m << e : m >> -e;
      char* end = out + DigitCount(whole);
      for (char* p = end; p != out; whole /= 10) *--p = static_cast<char>('0' + whole % 10);
      out = end;
    } else if (k == 0) {
      std::memcpy(out, digits, n);
      out += n;
    } else if (n > -k) {
      std::memcpy(out, digits, n + k);
      out += n + k;
      *out++ = '.';
      std::memcpy(out, digits + n + k, -k);
      out += -k;
    } else {
      *out++ = '0';
      *out++ = '.';
      for (int i = 0; i < -k - n; ++i) *out++ = '0';
      std::memcpy(out, digits, n);
      out += n;
    }
    return out;
  }
  *out++ = digits[0];
  if (n > 1) {
    *out++ = '.';
    std::memcpy(out, digits + 1, n - 1);
    out += n - 1;
  }
  *out++ = 'e';
  *out++ = x < 0 ? '-' : '+';
  if (ax >= 100) *out++ = static_cast<char>('0' + ax / 100);
  *out++ = static_cast<char>('0' + ax / 10 % 10);
  *out++ = static_cast<char>('0' + ax % 10);
  return out;
}

std::string ShortestFloatText(float v) {
  char buf[24];
  return std::string(buf, WriteShortestFloat(buf, v));
}

std::from_chars_result ReadDouble(const char* first, const char* last, double& out) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  auto word_at = [&](const char* at, const char* word) {
    size_t n = std::strlen(word);
    if (static_cast<size_t>(last - at) < n) return false;
    for (size_t i = 0; i < n; ++i)
      if ((at[i] | 0x20) != word[i]) return false;
    return true;
  };
  bool nonzero = false, special = false;
  if (word_at(p, "inf")) {
    p += word_at(p, "infinity") ? 8 : 3;
    special = true;
  } else if (word_at(p, "nan")) {
    p += 3;
    special = true;
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
      if (q != last && *q == ')') p = q + 1;
    }
  } else {
    auto digit = [&](const char* at) { return at != last && *at >= '0' && *at <= '9'; };
    int count = 0;
    for (; digit(p); ++p, ++count) nonzero |= *p != '0';
    if (p != last && *p == '.') {
      const char* q = p + 1;
      int after = 0;
      for (; digit(q); ++q, ++after) nonzero |= *q != '0';
      if (count + after > 0) p = q;
      count += after;
    }
    if (count == 0) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
      const char* q = p + 1;
      if (q != last && (*q == '+' || *q == '-')) ++q;
      if (digit(q)) {
        while (digit(q)) ++q;
        p = q;
      }
    }
  }
  if (p == first || (p == first + 1 && *first == '-')) return {first, std::errc::invalid_argument};
  std::string text(first, p);
  errno = 0;
  double v = std::strtod(text.c_str(), nullptr);
  if (!special && (std::isinf(v) || (v == 0 && nonzero)))
    return {p, std::errc::result_out_of_range};
  out = v;
  return {p, std::errc()};
}

}  // namespace engine
