/*
 * Builds JSON text in one string, deciding each comma and line break only when the next piece
 * arrives. The value methods and Key call BeforeValue, which settles the separator from
 * need_comma_, after_key_ and newline_, and then append their text. Open clears need_comma_ for
 * the first element, and Close sets it, since a closed container is itself a value. Callers must
 * pair each Begin with its End and follow each Key with one value.
 */
#include "tools/kfdump/kfdump_json.h"

#include <cmath>
#include <cstdio>

std::string KfdumpFloat(float v) {
  if (!std::isfinite(v)) return "null";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

void KfdumpAppendString(std::string& out, std::string_view s) {
  out.push_back('"');
  for (char ch : s) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the c < 0x20 test below;
    // the cast lets UTF-8 bytes through unchanged.
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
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
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

void KfdumpJsonWriter::BeforeValue() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (need_comma_) out_ += newline_ ? "," : ", ";
  if (newline_) {
    out_.push_back('\n');
    out_.append(static_cast<size_t>(depth_) * 2, ' ');
    newline_ = false;
  }
}

void KfdumpJsonWriter::Newline() {
  newline_ = true;
}

void KfdumpJsonWriter::Open(char c) {
  BeforeValue();
  out_.push_back(c);
  ++depth_;
  need_comma_ = false;
}

void KfdumpJsonWriter::Close(char c) {
  // The depth drops first so that the closing bracket lines up with the line that opened it.
  --depth_;
  if (newline_) {
    out_.push_back('\n');
    out_.append(static_cast<size_t>(depth_) * 2, ' ');
    newline_ = false;
  }
  out_.push_back(c);
  need_comma_ = true;
}

void KfdumpJsonWriter::Key(std::string_view name) {
  BeforeValue();
  KfdumpAppendString(out_, name);
  out_ += ": ";
  after_key_ = true;
}

void KfdumpJsonWriter::Int(int64_t v) {
  BeforeValue();
  out_ += std::to_string(v);
  need_comma_ = true;
}

void KfdumpJsonWriter::Float(float v) {
  BeforeValue();
  out_ += KfdumpFloat(v);
  need_comma_ = true;
}

void KfdumpJsonWriter::Bool(bool v) {
  BeforeValue();
  out_ += v ? "true" : "false";
  need_comma_ = true;
}

void KfdumpJsonWriter::Null() {
  BeforeValue();
  out_ += "null";
  need_comma_ = true;
}

void KfdumpJsonWriter::String(std::string_view s) {
  BeforeValue();
  KfdumpAppendString(out_, s);
  need_comma_ = true;
}
