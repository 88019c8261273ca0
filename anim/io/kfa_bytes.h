// Little-endian byte writer and bounds-checked byte reader for .kfa assets.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The little-endian u32 at p.
inline uint32_t KfaLoadU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// A signed number folded so that small magnitudes give small unsigned ones (0, -1, 1, -2 ...
// become 0, 1, 2, 3 ...), and back.
inline uint32_t KfaZigZag(int32_t v) {
  return (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31);
}
inline int32_t KfaUnZigZag(uint32_t u) {
  return static_cast<int32_t>((u >> 1) ^ (0u - (u & 1)));
}
// Bytes that hold u in little-endian order without its zero high bytes (1 to 4).
inline uint32_t KfaWidthOf(uint32_t u) {
  return u < (1u << 8) ? 1 : u < (1u << 16) ? 2 : u < (1u << 24) ? 3 : 4;
}

// Appends little-endian fields to a growing buffer.
class KfaByteWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void Bool(bool v) { bytes_.push_back(v ? 1 : 0); }
  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v);
  // 7 bits a byte, low bits first, the high bit set on every byte but the last (1 to 5 bytes).
  void Varint(uint32_t v);
  // A signed number as the varint of its zigzag form.
  void SVarint(int32_t v) { Varint(KfaZigZag(v)); }
  // The low width bytes of v (width 1 to 4), little-endian.
  void Narrow(uint32_t v, uint32_t width);
  void Bytes(const uint8_t* p, size_t n) { bytes_.insert(bytes_.end(), p, p + n); }
  // A u32 byte length followed by the bytes.
  void String(std::string_view s);
  // Overwrites 4 bytes at offset (for sizes and checksums written after the payload).
  void PatchU32(size_t offset, uint32_t v);

  size_t size() const { return bytes_.size(); }
  // Drops the bytes and keeps the room they took.
  void Clear() { bytes_.clear(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads little-endian fields from a byte span. The first failure is kept with the byte offset
// where it happened; every later read fails too and returns zero, so callers may read a whole
// record and test ok() once, as long as they test it before using a count or an index.
class KfaByteReader {
 public:
  explicit KfaByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint8_t U8() { return Need(1) ? bytes_[offset_++] : 0; }
  uint32_t U32() {
    if (!Need(4)) return 0;
    const uint32_t v = KfaLoadU32(bytes_.data() + offset_);
    offset_ += 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() {
    const uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // A number written by KfaByteWriter::Varint; one of more than 32 bits is a fault.
  uint32_t Varint() {
    if (ok() && remaining() >= 5) {
      const uint8_t* p = bytes_.data() + offset_;
      if (p[0] < 0x80) {
        ++offset_;
        return p[0];
      }
      if (p[1] < 0x80) {
        offset_ += 2;
        return (p[0] & 0x7Fu) | uint32_t{p[1]} << 7;
      }
    }
    return VarintSlow();
  }
  int32_t SVarint() { return KfaUnZigZag(Varint()); }
  // A signed varint in [lo, hi]; what names the field in the error.
  int32_t SVarintIn(int32_t lo, int32_t hi, std::string_view what) {
    const size_t at = offset_;
    const int32_t v = SVarint();
    return v >= lo && v <= hi ? v : OutOfRange(at, v, lo, what);
  }
  // An unsigned varint count, bounded as Count bounds a u32 one.
  uint32_t VarCount(size_t min_element_bytes, uint32_t max_count, std::string_view what) {
    const size_t at = offset_;
    const uint32_t n = Varint();
    if (!ok()) return 0;
    if (n <= max_count && uint64_t{n} * min_element_bytes <= remaining()) return n;
    return TooMany(at, n, what);
  }
  // A finite float; NaN and infinities are a fault.
  float FiniteF32() {
    const size_t at = offset_;
    const float v = F32();
    return std::isfinite(v) ? v : NonFinite(at);
  }
  // A flag byte: 0 or 1, anything else is a fault.
  bool Bool() {
    const size_t at = offset_;
    const uint8_t v = U8();
    if (v > 1) BadFlag(at, v);
    return v == 1;
  }
  // An int32 in [lo, hi]; what names the field in the error.
  int32_t I32In(int32_t lo, int32_t hi, std::string_view what) {
    const size_t at = offset_;
    const int32_t v = I32();
    return v >= lo && v <= hi ? v : OutOfRange(at, v, lo, what);
  }
  // A u32 element count. Each element needs at least min_element_bytes bytes, so a count that
  // could not fit in what is left of the input fails here, before anything is allocated.
  uint32_t Count(size_t min_element_bytes, uint32_t max_count, std::string_view what) {
    const size_t at = offset_;
    const uint32_t n = U32();
    // A product, not a quotient: a count is read for every structured value. 32-bit counts
    // times the small element sizes fit in 64 bits.
    if (n <= max_count && uint64_t{n} * min_element_bytes <= remaining()) return n;
    return TooMany(at, n, what);
  }
  // The next n bytes, to be decoded in place (see KfaLoadU32); null when fewer are left (never
  // for n = 0 while ok(), even over an empty span).
  const uint8_t* Take(size_t n) {
    if (!Need(n)) return nullptr;
    static constexpr uint8_t kNone = 0;
    if (n == 0) return &kNone;
    const uint8_t* p = bytes_.data() + offset_;
    offset_ += n;
    return p;
  }
  // A string written by KfaByteWriter::String, at most max_bytes long.
  std::string String(uint32_t max_bytes, std::string_view what);

  // Records a fault at the given offset unless one was recorded before.
  void FailAt(size_t offset, std::string message);
  void Fail(std::string message) { FailAt(offset_, std::move(message)); }

  bool ok() const { return error_.empty(); }
  size_t offset() const { return offset_; }
  size_t remaining() const { return bytes_.size() - offset_; }
  size_t size() const { return bytes_.size(); }
  // "truncated at byte 812" and the like; empty while ok().
  const std::string& error() const { return error_; }

 private:
  // True when n more bytes can be read; otherwise records the truncation.
  bool Need(size_t n) {
    if (ok() && n <= remaining()) return true;
    Truncated();
    return false;
  }
  void Truncated();
  uint32_t VarintSlow();
  float NonFinite(size_t at);
  void BadFlag(size_t at, uint8_t v);
  int32_t OutOfRange(size_t at, int32_t v, int32_t lo, std::string_view what);
  uint32_t TooMany(size_t at, uint32_t n, std::string_view what);

  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
  std::string error_;
};

// CRC-32C (the Castagnoli polynomial, as in iSCSI) of bytes, continuing from crc. Uses the
// processor's CRC instruction where there is one.
uint32_t KfaCrc32c(std::span<const uint8_t> bytes, uint32_t crc = 0);
// The same by tables alone, for machines without the instruction.
uint32_t KfaCrc32cByTables(std::span<const uint8_t> bytes, uint32_t crc = 0);
