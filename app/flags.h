// Command-line flags of the nimbet app.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/loop/clock_math.h"

struct AppFlags {
  bool help = false;
  bool headless = false;
  int frames = -1;       // -1: run until quit (desktop) or a default count (headless)
  std::string data_dir;  // empty: the XDG data folder
  std::string lang;      // empty: from LANG / LC_ALL
  int screen_width = 540;
  int screen_height = 960;
  std::uint64_t seed = 1;
  // Frame duration in seconds.
  double dt = engine::clock_math::kDefaultFrameSeconds;
  std::optional<std::int64_t> clock_ticks;  // wall clock start (default: now)
  std::string script;                       // headless script file
  bool mute = false;                        // desktop: no sound device, silent audio
  bool frame_times = false;                 // desktop: print the drawn frames' times at the end
  std::string record;                       // desktop: write the session as a script here
  bool demo = false;                        // headless demo: a bot plays, screenshots
  std::string demo_dir;                     // empty: ./nimbet-demo (never the data folder)
  bool reset = false;                       // remove the save of the data folder, then quit
  std::string asset_root;                   // empty: build/assets beside the executable
  std::string screenshot;                   // headless: write a PNG of the last frame
  std::string flush_journal;                // append what each save flush commits (kill test)
  int kill_after_flush = 0;                 // > 0: SIGKILL itself after that many flushes
};

struct FlagsResult {
  AppFlags flags;
  std::string error;  // non-empty: print it and exit with code 2
};

FlagsResult ParseFlags(const std::vector<std::string>& args);
// The demo's screenshot folder when --demo names none: nimbet-demo in the current folder.
inline constexpr const char* kDefaultDemoDir = "nimbet-demo";
std::string FlagsHelp();

// $XDG_DATA_HOME/nimbet, else ~/.local/share/nimbet, else ./nimbet-data.
std::string DefaultDataDir();
// The device language from LC_ALL, then LC_MESSAGES, then LANG.
std::string DefaultLanguage();
