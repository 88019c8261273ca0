#include "engine/core/quote.h"

#include <cstdint>

namespace engine {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Length of the UTF-8 sequence at the start of s and its code point; 0 when it is not one
// (a stray continuation byte, a cut or overlong sequence, a surrogate, past U+10FFFF).
std::size_t DecodeUtf8(std::string_view s, std::uint32_t* cp) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(0);
  std::size_t n = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xe  ? 3
                  : (c >> 3) == 0x1e ? 4
                                     : 0;
  if (n == 0 || n > s.size()) return 0;
  std::uint32_t v = n == 1 ? c : c & (0x7f >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xc0) != 0x80) return 0;
    v = (v << 6) | (b(i) & 0x3f);
  }
  static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kMin[n] || v > 0x10ffff || (v >= 0xd800 && v <= 0xdfff)) return 0;
  *cp = v;
  return n;
}

// Characters a terminal or an editor acts on instead of showing: C0 and C1 controls, DEL, the
// line and paragraph separators and the bidirectional embeddings, overrides and isolates.
bool Acts(std::uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || cp == 0x2028 || cp == 0x2029 ||
         (cp >= 0x202a && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200e ||
         cp == 0x200f || cp == 0x061c;
}

void AppendByteEscape(std::string& out, unsigned char c) {
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 0xf];
}

std::string QuoteUpTo(std::string_view text, std::size_t max_chars) {
  std::string out = "\"";
  std::size_t i = 0;
  for (std::size_t chars = 0; i < text.size() && chars < max_chars; ++chars) {
    std::uint32_t cp = 0;
    std::size_t n = DecodeUtf8(text.substr(i), &cp);
    if (n == 0) {
      AppendByteEscape(out, static_cast<unsigned char>(text[i]));
      i += 1;
      continue;
    }
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (cp < 0x80 && Acts(cp)) {
          AppendByteEscape(out, static_cast<unsigned char>(cp));
        } else if (Acts(cp)) {
          out += "\\u";
          for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xf];
        } else {
          out.append(text.substr(i, n));
        }
    }
    i += n;
  }
  if (i < text.size()) return out + "...\" (" + std::to_string(text.size()) + " bytes)";
  return out + "\"";
}

}  // namespace

std::string Quote(std::string_view text) {
  return QuoteUpTo(text, kQuoteChars);
}

std::string QuotePath(std::string_view path) {
  return QuoteUpTo(path, kQuotePathChars);
}

}  // namespace engine
