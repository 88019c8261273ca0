// libFuzzer target: the save as an edited file may hold it. The input becomes values of the
// game's own keys (integers, or texts for the food timers, any bytes) written into the save
// with the scripted game's `store` command; the game then starts on that save and plays a few
// frames. Whatever the values, it must start and run without a crash or a sanitizer report.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/flags.h"
#include "app/script_runner.h"
#include "engine/core/log.h"

namespace {

// Every key the game reads from its save, integers and texts alike.
std::vector<std::string> GameKeys() {
  std::vector<std::string> keys = {"NIMBET_LEVEL",       "NIMBET_EXP",  "NIMBET_TOTAL_EXP",
                                   "TOTAL_NIMBET_COUNT", "GAME_TURN",   "VOLUME_OFF",
                                   "REVIEW_NO",          "ENDING_PHASE"};
  for (int i = 0; i < 13; ++i) keys.push_back("NIMBET_ENABLED_" + std::to_string(i));
  for (int i = 0; i < 10; ++i) keys.push_back("TWEET_NIMBET_ENABLED_" + std::to_string(i));
  for (int i = 0; i < 20; ++i) {
    keys.push_back("FOOD_CHARGE_TIME_" + std::to_string(i));
    keys.push_back("FOOD_CHARGE_LIMIT_" + std::to_string(i));
  }
  return keys;
}

// Text for a script's double-quoted value: the script has no escapes, so quotes and line
// breaks cannot be carried.
std::string Quotable(std::string text) {
  std::string out;
  for (char c : text)
    if (c != '"' && c != '\n' && c != '\r') out += c;
  return out;
}

struct NullBuffer : std::streambuf {
  int overflow(int c) override { return c; }
};

std::string DataDir() {
  static const std::string dir =
      (std::filesystem::temp_directory_path() / ("nimbet_fuzz_save_" + std::to_string(getpid())))
          .string();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEchoToStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::string> keys = GameKeys();
  FuzzedDataProvider in(data, size);
  std::string script;
  int line = 0;
  while (in.remaining_bytes() > 0 && line < 40) {
    const std::string& key = keys[in.ConsumeIntegralInRange<size_t>(0, keys.size() - 1)];
    std::string value;
    switch (in.ConsumeIntegralInRange(0, 3)) {
      case 0:
        value = std::to_string(in.ConsumeIntegral<int32_t>());
        break;
      case 1:
        value = std::to_string(in.ConsumeIntegralInRange<int32_t>(-2, 14));
        break;
      case 2:
        value = "\"" + std::to_string(in.ConsumeIntegral<int64_t>()) + "\"";
        break;
      default:
        value = "\"" + Quotable(in.ConsumeRandomLengthString(24)) + "\"";
        break;
    }
    script += "store " + key + " " + value + "\n";
    ++line;
  }
  script += "restart\nframes 4\ndump\n";

  std::vector<ScriptRunner::Command> commands;
  std::string error;
  if (!ScriptRunner::Parse(script, commands, error)) return 0;  // a value the script cannot say

  std::filesystem::remove_all(DataDir());
  AppFlags flags;
  flags.headless = true;
  flags.data_dir = DataDir();
  flags.clock_ticks = 638000000000000000;
  flags.lang = "en";
  flags.asset_root = DataDir() + "/no-assets";  // the save is under test, not the art
  NullBuffer sink;
  std::ostream out(&sink);
  {
    ScriptRunner runner(flags, out, out);
    if (runner.Run(commands) != 0) __builtin_trap();
  }
  return 0;
}
