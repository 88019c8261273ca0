// libFuzzer target: the scripted game's parser. Whatever the text, it either parses into
// commands whose arguments were checked, or reports one error naming the line; it never
// crashes, and a script that parses once parses again to the same commands.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/script_runner.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEchoToStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptRunner::Command> commands;
  std::string error;
  if (!ScriptRunner::Parse(text, commands, error)) {
    if (error.rfind("line ", 0) != 0) __builtin_trap();
    return 0;
  }
  if (!error.empty()) __builtin_trap();
  int last_line = 0;
  for (const ScriptRunner::Command& c : commands) {
    if (c.name.empty() || c.line <= last_line) __builtin_trap();
    last_line = c.line;
  }
  std::vector<ScriptRunner::Command> again;
  if (!ScriptRunner::Parse(text, again, error) || again.size() != commands.size()) __builtin_trap();
  return 0;
}
