// Small JSON text helpers with kfdump's number format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A float with 9 significant digits, trailing zeros dropped ("0.5", "1", "0.100000001"), in
// exponent form below 1e-4 and from 1e9 up in magnitude ("1.00000001e-07", "1e+10"); 9 digits
// always read back to the same float, and every form is a JSON number. -0.0 prints as "-0",
// which reads back as zero. Assets hold finite numbers only (the reader refuses others), but
// NaN and infinities print as null so that the output is JSON whatever a caller passes.
std::string KfdumpFloat(float v);

// Appends s as a JSON string literal, escaping quotes, backslashes and control characters.
void KfdumpAppendString(std::string& out, std::string_view s);

// Builds JSON text piece by piece, placing the commas between members and elements.
class KfdumpJsonWriter {
 public:
  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  // The name of the next object member.
  void Key(std::string_view name);
  void Int(int64_t v);
  void Float(float v);
  void Bool(bool v);
  void Null();
  void String(std::string_view s);
  // Starts a new line at the current depth before the next value (for readable output).
  void Newline();

  const std::string& text() const { return out_; }

 private:
  void Open(char c);
  void Close(char c);
  void BeforeValue();

  std::string out_;
  int depth_ = 0;
  bool need_comma_ = false;
  bool after_key_ = false;
  bool newline_ = false;
};
