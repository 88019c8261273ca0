// Version texts ("3.20.00") to and from packed integers (major, minor, patch one byte each,
// read as hexadecimal digits).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A version piece that is not a hexadecimal number.
class KfParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct KfVersion {
  // "a.b.c" (hex pieces) -> (a << 16) | (b << 8) | c, unmasked. Another piece count logs
  // "The number of version digits are invalid: <count>" and gives -1. A piece that is not a
  // hexadecimal number raises KfParseError.
  static int32_t ToInt(std::string_view versionStr);
  // "{major:X}.{minor:X2}.{patch:X2}"; absent when bits 16-23 are all 0.
  static std::optional<std::string> ToString(int32_t n);
};
