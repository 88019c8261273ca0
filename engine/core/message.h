// Arguments of by-name messages: nothing, a string or an int.
#pragma once

#include <functional>
#include <string>
#include <variant>

namespace engine {

using MessageArg = std::variant<std::monostate, std::string, int>;
using MessageHandler = std::function<void(const MessageArg&)>;

inline const std::string& MessageString(const MessageArg& a) {
  static const std::string empty;
  const std::string* s = std::get_if<std::string>(&a);
  return s ? *s : empty;
}
inline int MessageInt(const MessageArg& a) {
  const int* i = std::get_if<int>(&a);
  return i ? *i : 0;
}

}  // namespace engine
