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

bool KfaByteReader::Need(size_t n) {
  if (!ok()) return false;
  if (n > remaining()) {
    // The data stops at the end of the input: that is where it was cut.
    FailAt(bytes_.size(), "truncated");
    return false;
  }
  return true;
}

void KfaByteReader::FailAt(size_t offset, std::string message) {
  if (!ok()) return;
  error_ = std::move(message) + " at byte " + std::to_string(offset);
}

uint8_t KfaByteReader::U8() {
  if (!Need(1)) return 0;
  return bytes_[offset_++];
}

uint32_t KfaByteReader::U32() {
  if (!Need(4)) return 0;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[offset_ + i]) << (8 * i);
  offset_ += 4;
  return v;
}

int32_t KfaByteReader::I32() {
  return static_cast<int32_t>(U32());
}

float KfaByteReader::F32() {
  uint32_t bits = U32();
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

float KfaByteReader::FiniteF32() {
  size_t at = offset_;
  float v = F32();
  if (!std::isfinite(v)) {
    FailAt(at, "non-finite number");
    return 0.0f;
  }
  return v;
}

bool KfaByteReader::Bool() {
  size_t at = offset_;
  uint8_t v = U8();
  if (v > 1) FailAt(at, "bad flag " + std::to_string(v));
  return v == 1;
}

int32_t KfaByteReader::I32In(int32_t lo, int32_t hi, std::string_view what) {
  size_t at = offset_;
  int32_t v = I32();
  if (ok() && (v < lo || v > hi)) {
    FailAt(at, std::string(what) + " " + std::to_string(v) + " out of range");
    return lo;
  }
  return v;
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
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i)
    for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}

}  // namespace

uint32_t KfaCrc32(std::span<const uint8_t> bytes, uint32_t crc) {
  static const CrcTables t = MakeCrcTables();
  crc = ~crc;
  const uint8_t* p = bytes.data();
  size_t n = bytes.size();
  for (; n >= 8; p += 8, n -= 8) {
    uint32_t lo =
        crc ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; n > 0; ++p, --n) crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
  return ~crc;
}
