#include "anim/io/kfa_bytes.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

void KfaByteWriter::U32(uint32_t v) {
  const uint8_t le[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                         static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  bytes_.insert(bytes_.end(), le, le + 4);
}

void KfaByteWriter::F32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  U32(bits);
}

void KfaByteWriter::Varint(uint32_t v) {
  while (v >= 0x80) {
    bytes_.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  bytes_.push_back(static_cast<uint8_t>(v));
}

void KfaByteWriter::Narrow(uint32_t v, uint32_t width) {
  for (uint32_t i = 0; i < width; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void KfaByteWriter::String(std::string_view s) {
  U32(static_cast<uint32_t>(s.size()));
  bytes_.insert(bytes_.end(), s.begin(), s.end());
}

void KfaByteWriter::PatchU32(size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.at(offset + i) = static_cast<uint8_t>(v >> (8 * i));
}

void KfaByteReader::Truncated() {
  // The data stops at the end of the input: that is where it was cut.
  FailAt(bytes_.size(), "truncated");
}

uint32_t KfaByteReader::VarintSlow() {
  const size_t at = offset_;
  uint32_t v = 0;
  for (int i = 0; i < 5; ++i) {
    if (!Need(1)) return 0;
    const uint8_t b = bytes_[offset_++];
    // The fifth byte holds the top 4 bits and ends the number.
    if (i == 4 && b > 0x0F) {
      FailAt(at, "number of more than 32 bits");
      return 0;
    }
    v |= uint32_t{b & 0x7Fu} << (7 * i);
    if (b < 0x80) return v;
  }
  return v;
}

void KfaByteReader::FailAt(size_t offset, std::string message) {
  if (!ok()) return;
  error_ = std::move(message) + " at byte " + std::to_string(offset);
}

float KfaByteReader::NonFinite(size_t at) {
  FailAt(at, "non-finite number");
  return 0.0f;
}

void KfaByteReader::BadFlag(size_t at, uint8_t v) {
  FailAt(at, "bad flag " + std::to_string(v));
}

int32_t KfaByteReader::OutOfRange(size_t at, int32_t v, int32_t lo, std::string_view what) {
  // A read past the end gives 0, which is out of some ranges: the truncation stands.
  if (ok()) FailAt(at, std::string(what) + " " + std::to_string(v) + " out of range");
  return lo;
}

uint32_t KfaByteReader::TooMany(size_t at, uint32_t n, std::string_view what) {
  FailAt(at, std::string(what) + " count " + std::to_string(n) + " too large");
  return 0;
}

std::string KfaByteReader::String(uint32_t max_bytes, std::string_view what) {
  size_t at = offset_;
  uint32_t n = U32();
  if (ok() && n > max_bytes) {
    FailAt(at, std::string(what) + " of " + std::to_string(n) + " bytes is too long");
    return {};
  }
  if (!Need(n)) return {};
  std::string s(reinterpret_cast<const char*>(bytes_.data() + offset_), n);
  offset_ += n;
  return s;
}

namespace {

// Eight tables for slicing by 8 bytes: table[k][b] is the CRC of byte b followed by k zeros.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

CrcTables MakeCrcTables() {
  CrcTables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0x82F63B78u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i)
    for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}

const CrcTables& Tables() {
  static const CrcTables t = MakeCrcTables();
  return t;
}

// crc is the running register (already inverted).
uint32_t Crc32cTables(const uint8_t* p, size_t n, uint32_t crc) {
  const CrcTables& t = Tables();
  for (; n >= 8; p += 8, n -= 8) {
    uint32_t lo = crc ^ KfaLoadU32(p);
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; n > 0; ++p, --n) crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
  return crc;
}

#if defined(__x86_64__)
// The instruction takes three cycles but can start one every cycle, so three lanes of a block
// run side by side and are joined afterwards.
constexpr size_t kLaneBytes = 4096;

// The register after kLaneBytes zero bytes, as four byte tables: the register is linear in its
// start value, so each byte of the start value contributes its own table entry.
using LaneShift = std::array<std::array<uint32_t, 256>, 4>;

LaneShift MakeLaneShift() {
  // column[i]: the register after the shift when it started as bit i alone. One zero byte
  // first, then the shift doubled until it spans a lane.
  const CrcTables& t = Tables();
  std::array<uint32_t, 32> column;
  for (int i = 0; i < 32; ++i) {
    const uint32_t c = uint32_t{1} << i;
    column[i] = t[0][c & 0xFF] ^ (c >> 8);
  }
  auto apply = [](const std::array<uint32_t, 32>& m, uint32_t v) {
    uint32_t out = 0;
    for (int i = 0; v != 0; ++i, v >>= 1)
      if (v & 1) out ^= m[i];
    return out;
  };
  for (size_t bytes = 1; bytes < kLaneBytes; bytes *= 2) {
    std::array<uint32_t, 32> twice;
    for (int i = 0; i < 32; ++i) twice[i] = apply(column, column[i]);
    column = twice;
  }
  LaneShift shift{};
  for (int k = 0; k < 4; ++k)
    for (uint32_t b = 0; b < 256; ++b) shift[k][b] = apply(column, b << (8 * k));
  return shift;
}

uint32_t ShiftOverLane(uint32_t crc) {
  static const LaneShift s = MakeLaneShift();
  return s[0][crc & 0xFF] ^ s[1][(crc >> 8) & 0xFF] ^ s[2][(crc >> 16) & 0xFF] ^ s[3][crc >> 24];
}

__attribute__((target("sse4.2"))) uint64_t Crc32cWord(uint64_t crc, const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return __builtin_ia32_crc32di(crc, word);
}

__attribute__((target("sse4.2"))) uint32_t Crc32cInstruction(const uint8_t* p, size_t n,
                                                             uint32_t crc) {
  uint64_t c = crc;
  for (; n >= 3 * kLaneBytes; p += 3 * kLaneBytes, n -= 3 * kLaneBytes) {
    // Lanes 1 and 2 start from zero; the register is linear, so shifting lane 0's result over
    // the next lane and adding lane 1's gives the register after both, and so on.
    uint64_t c1 = 0, c2 = 0;
    for (size_t i = 0; i < kLaneBytes; i += 8) {
      c = Crc32cWord(c, p + i);
      c1 = Crc32cWord(c1, p + kLaneBytes + i);
      c2 = Crc32cWord(c2, p + 2 * kLaneBytes + i);
    }
    c = ShiftOverLane(ShiftOverLane(static_cast<uint32_t>(c)) ^ static_cast<uint32_t>(c1)) ^
        static_cast<uint32_t>(c2);
  }
  for (; n >= 8; p += 8, n -= 8) c = Crc32cWord(c, p);
  auto c32 = static_cast<uint32_t>(c);
  for (; n > 0; ++p, --n) c32 = __builtin_ia32_crc32qi(c32, *p);
  return c32;
}

bool HasCrc32cInstruction() {
  static const bool has = __builtin_cpu_supports("sse4.2");
  return has;
}
#endif

}  // namespace

uint32_t KfaCrc32c(std::span<const uint8_t> bytes, uint32_t crc) {
  crc = ~crc;
#if defined(__x86_64__)
  if (HasCrc32cInstruction()) return ~Crc32cInstruction(bytes.data(), bytes.size(), crc);
#endif
  return ~Crc32cTables(bytes.data(), bytes.size(), crc);
}

uint32_t KfaCrc32cByTables(std::span<const uint8_t> bytes, uint32_t crc) {
  return ~Crc32cTables(bytes.data(), bytes.size(), ~crc);
}
