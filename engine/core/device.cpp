/*
 * Reduces a locale name to a lower-case language code, falling back to "en".
 */
#include "engine/core/device.h"

namespace engine {

std::string Device::LanguageFromLocale(const std::string& locale) {
  std::string code;
  for (char c : locale) {
    if (c == '_' || c == '.' || c == '@' || c == '-') break;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return "en";
    code += c;
  }
  // "C.UTF-8" stops at the dot as "c"; an empty locale also ends here.
  if (code.size() < 2 || code.size() > 3 || code == "c" || code == "posix") return "en";
  return code;
}

}  // namespace engine
