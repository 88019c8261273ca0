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

uint32_t KfaByteReader::Count(size_t min_element_bytes, uint32_t max_count, std::string_view what) {
  size_t at = offset_;
  uint32_t n = U32();
  if (!ok()) return 0;
  if (n > max_count || (min_element_bytes > 0 && n > remaining() / min_element_bytes)) {
    FailAt(at, std::string(what) + " count " + std::to_string(n) + " too large");
    return 0;
  }
  return n;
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

// crc is the running register (already inverted).
uint32_t Crc32cTables(const uint8_t* p, size_t n, uint32_t crc) {
  static const CrcTables t = MakeCrcTables();
  for (; n >= 8; p += 8, n -= 8) {
    uint32_t lo = crc ^ KfaLoadU32(p);
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; n > 0; ++p, --n) crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
  return crc;
}

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) uint32_t Crc32cInstruction(const uint8_t* p, size_t n,
                                                             uint32_t crc) {
  uint64_t c = crc;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    c = __builtin_ia32_crc32di(c, word);
  }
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
