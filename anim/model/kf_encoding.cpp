#include "anim/model/kf_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <set>
#include <utility>

#include "engine/core/context.h"
#include "engine/core/log.h"

namespace {

// Byte length of the UTF-8 sequence that starts with lead (1 for a stray byte).
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

bool SameEncoding(const std::string& a, const std::string& b) {
  auto norm = [](std::string s) {
    std::string out;
    for (char c : s)
      if (c != '-' && c != '_') out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return out;
  };
  return norm(a) == norm(b);
}

// Converts bytes from one encoding to another. A character the target cannot hold (or a
// malformed input sequence) becomes "?". False when iconv has no such converter.
bool Transcode(const std::string& from, const std::string& to, std::string_view in,
               std::string* out) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  const bool fromUtf8 = SameEncoding(from, "UTF-8");
  out->clear();
  std::string input(in);
  char* src = input.data();
  size_t srcLeft = input.size();
  char buf[256];
  while (true) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    const size_t r = srcLeft ? iconv(cd, &src, &srcLeft, &dst, &dstLeft)
                             : iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out->append(buf, static_cast<size_t>(dst - buf));
    if (r != static_cast<size_t>(-1)) {
      if (srcLeft == 0) {
        // Flush any shift state, then stop.
        dst = buf;
        dstLeft = sizeof buf;
        iconv(cd, nullptr, nullptr, &dst, &dstLeft);
        out->append(buf, static_cast<size_t>(dst - buf));
        break;
      }
      continue;
    }
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: skip one input character and put a replacement in its place.
    size_t skip = fromUtf8 ? Utf8Length(static_cast<unsigned char>(*src)) : 1;
    if (skip > srcLeft) skip = srcLeft;
    src += skip;
    srcLeft -= skip;
    out->push_back('?');
  }
  iconv_close(cd);
  return true;
}

struct Reported {
  std::set<std::pair<std::string, std::string>> pairs;
};

void ReportMissing(const std::string& from, const std::string& to) {
  auto& reported = engine::Context::Current().Slot<Reported>().pairs;
  if (reported.insert({from, to}).second) {
    engine::Log::Error("KfEncoding: no converter from " + from + " to " + to);
  }
}

}  // namespace

const KfEncoding& KfEncoding::SJIS() {
  static const KfEncoding enc("CP932");
  return enc;
}

const KfEncoding& KfEncoding::UTF8() {
  static const KfEncoding enc("utf-8");
  return enc;
}

std::string KfEncoding::ConvertTo(const KfEncoding& srcEnc, const KfEncoding& dstEnc,
                                  std::string_view srcStr) {
  // text -> srcEnc bytes -> dstEnc bytes -> text; each step replaces what it cannot hold.
  const std::string utf8 = "UTF-8";
  std::string srcBytes, dstBytes, text;
  if (!Transcode(utf8, srcEnc.name(), srcStr, &srcBytes)) {
    ReportMissing(utf8, srcEnc.name());
    return std::string(srcStr);
  }
  if (!Transcode(srcEnc.name(), dstEnc.name(), srcBytes, &dstBytes)) {
    ReportMissing(srcEnc.name(), dstEnc.name());
    return std::string(srcStr);
  }
  if (!Transcode(dstEnc.name(), utf8, dstBytes, &text)) {
    ReportMissing(dstEnc.name(), utf8);
    return std::string(srcStr);
  }
  return text;
}
