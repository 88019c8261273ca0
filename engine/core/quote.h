// Text from outside the program, as a log line or a message shows it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Text from outside (a script line, a button name, a stored value, a file's contents, a path)
// in double quotes, at most kQuoteChars characters of it, with quotes, backslashes, control
// characters, direction overrides and bytes that are not UTF-8 escaped (\n, \t, \", \\, \x1b,
// \u202e), so that whatever it holds neither floods the log nor reaches a terminal as a control
// sequence. A longer text is cut at a character and followed by its full length:
// "abc..." (10485760 bytes).
std::string Quote(std::string_view text);
// The same for a path, with room for kQuotePathChars characters: a path cut short names no file.
std::string QuotePath(std::string_view path);

inline constexpr std::size_t kQuoteChars = 80;
inline constexpr std::size_t kQuotePathChars = 240;

}  // namespace engine
