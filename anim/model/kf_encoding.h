// Text re-encoding between named encodings (Shift_JIS and UTF-8), through iconv. Texts in and
// out are UTF-8.
#pragma once

#include <string>
#include <string_view>

class KfEncoding {
 public:
  explicit KfEncoding(std::string iconvName) : name_(std::move(iconvName)) {}
  const std::string& name() const { return name_; }

  // Shift_JIS, code page 932.
  static const KfEncoding& SJIS();
  // "utf-8".
  static const KfEncoding& UTF8();

  // Encodes srcStr with srcEnc, converts the bytes to dstEnc and decodes them again: every
  // character either encoding cannot hold becomes "?". When the platform lacks a converter
  // the error is logged once per pair and the text is returned unchanged.
  static std::string ConvertTo(const KfEncoding& srcEnc, const KfEncoding& dstEnc,
                               std::string_view srcStr);

 private:
  std::string name_;
};
