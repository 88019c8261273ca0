/*
 * Converts between dotted hexadecimal version text and one packed integer. ToInt cuts the text at
 * its dots, insists on three pieces and parses each with ParseHex; ToString unpacks the bytes
 * again. A wrong piece count is logged and returns -1, whereas a malformed piece throws.
 */
#include "anim/model/kf_version.h"

#include <cstdio>
#include <vector>

#include "engine/core/log.h"

namespace {

bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// A hexadecimal number of up to 32 significant bits, surrounding white space allowed.
int32_t ParseHex(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  if (b == e)
    throw KfParseError("version piece is not a hexadecimal number: \"" + std::string(s) + "\"");
  uint64_t v = 0;
  for (size_t i = b; i < e; ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      throw KfParseError("version piece is not a hexadecimal number: \"" + std::string(s) + "\"");
    v = v * 16 + static_cast<uint64_t>(d);
    // Testing after every digit keeps v far below the 64-bit limit however long the text is, and
    // lets any number of leading zeros through.
    if (v > 0xFFFFFFFFull)
      throw KfParseError("version piece is too large: \"" + std::string(s) + "\"");
  }
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

}  // namespace

int32_t KfVersion::ToInt(std::string_view versionStr) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t dot = versionStr.find('.', start);
    if (dot == std::string_view::npos) {
      // The tail is kept even when empty, so "" counts as one piece, and "3.20." counts as three
      // and then fails in ParseHex.
      pieces.push_back(versionStr.substr(start));
      break;
    }
    pieces.push_back(versionStr.substr(start, dot - start));
    start = dot + 1;
  }
  if (pieces.size() != 3) {
    engine::Log::Error("The number of version digits are invalid: " +
                       std::to_string(pieces.size()));
    return -1;
  }
  const auto a = static_cast<uint32_t>(ParseHex(pieces[0]));
  const auto b = static_cast<uint32_t>(ParseHex(pieces[1]));
  const auto c = static_cast<uint32_t>(ParseHex(pieces[2]));
  // "3.20.00" gives 0x30000 | 0x2000 | 0 = 0x32000.
  return static_cast<int32_t>((a << 16) | (b << 8) | c);
}

std::optional<std::string> KfVersion::ToString(int32_t n) {
  const auto u = static_cast<uint32_t>(n);
  // Bits 24-31 are dropped, so -1 comes out as "FF.FF.FF".
  const unsigned major = (u >> 16) & 0xFF, minor = (u >> 8) & 0xFF, patch = u & 0xFF;
  if (major == 0) return std::nullopt;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X.%02X.%02X", major, minor, patch);
  return std::string(buf);
}
