/*
 * Turns the command line into an AppFlags and supplies the defaults that come from the
 * environment. ParseFlags walks the words once, stops at the first bad one, and then checks which
 * flags may go together. A caller must look at error before using flags, since they may be partly
 * filled when it is set. When a flag with a value is repeated, the last value wins. The data
 * folder and language stay empty unless given; DefaultDataDir and DefaultLanguage work them out
 * separately.
 */
#include "app/flags.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/device.h"
#include "engine/core/quote.h"

namespace {

// The whole text has to be the number: "12x" fails because parsing stops at the x, and leading
// spaces or a plus sign are refused too. The type of out sets the range, so 3000000000 fails for a
// 32-bit int and a minus sign fails for an unsigned type. After a failure out may already hold the
// leading digits, so it must not be used.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && !s.empty();
}

// The empty text needs its own test, because strtod would stop at its start, which is also its
// end, and it would pass as 0. Words such as "inf" and "nan" are accepted here, so the range is
// left to the caller.
bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

// Splits at the first x, so "540x960" gives 540 and 960, while "540x960x2" fails because "960x2"
// is not a number. Both sides must lie between 1 and 16384.
bool ParseScreen(const std::string& s, int& w, int& h) {
  size_t x = s.find('x');
  if (x == std::string::npos) return false;
  return ParseNumber(s.substr(0, x), w) && ParseNumber(s.substr(x + 1), h) && w > 0 && h > 0 &&
         w <= 16384 && h <= 16384;
}

bool ValidLang(const std::string& s) {
  if (s.size() < 2 || s.size() > 3) return false;
  for (char c : s)
    if (c < 'a' || c > 'z') return false;
  return true;
}

}  // namespace

// This text is written by hand and not derived from ParseFlags, so a new flag or a changed default
// has to be entered here as well.
std::string FlagsHelp() {
  return "usage: nimbet [flags]\n"
         "  --help            show this help\n"
         "  --reset           remove the save (progress) of the data folder and quit; asks\n"
         "                    nothing, says what it removed, keeps the pictures\n"
         "  --headless        run without a window (scripted play, tests)\n"
         "  --frames N        run N frames, then quit\n"
         "  --data-dir DIR    folder of the save store and screenshots\n"
         "                    (default: $XDG_DATA_HOME/nimbet or ~/.local/share/nimbet)\n"
         "  --lang CODE       device language: ja, en, es, pt, ... (default: from LANG/LC_ALL)\n"
         "  --screen WxH      screen size in pixels (default 540x960)\n"
         "  --seed N          seed of the random generator (default 1)\n"
         "  --dt SECONDS      frame duration (default 1/60): the world steps frames of it\n"
         "  --clock TICKS     wall clock start, 100-ns ticks since 0001-01-01 (default: now)\n"
         "  --script FILE     headless: run the commands of FILE (needs --headless)\n"
         "  --screenshot FILE headless: write a PNG of the last frame (also after a script)\n"
         "  --mute            window: start without sound\n"
         "  --frame-times     window: at the end, print the drawn frames' median, p99 and\n"
         "                    maximum time\n"
         "  --record FILE     window: write what the player does as a script that replays\n"
         "                    the session with --headless --script FILE (same --seed, --clock)\n"
         "  --demo [DIR]      headless: a bot plays a few minutes on a fresh save of its own\n"
         "                    and writes screenshots into DIR (default: ./nimbet-demo)\n"
         "  --assets DIR      folder of the game's assets (default: assets beside bin/)\n"
         "  --flush-journal FILE  append what each save flush commits (for the kill test)\n"
         "  --kill-after-flush N  with --flush-journal: the process kills itself right after\n"
         "                    its N-th save flush (for the kill test)\n";
}

FlagsResult ParseFlags(const std::vector<std::string>& args) {
  FlagsResult r;
  AppFlags& f = r.flags;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word as the value whatever it looks like: in "--frames --mute" the value is
    // "--mute", which then fails as a number. Since i is captured by reference, the loop moves
    // past the value. On false the error is already set and the caller just returns.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        r.error = "nimbet: " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    // Help does not end the parsing, so a bad flag after it is still reported as an error.
    if (a == "--help" || a == "-h") {
      f.help = true;
    } else if (a == "--reset") {
      f.reset = true;
    } else if (a == "--headless") {
      f.headless = true;
    } else if (a == "--frames") {
      if (!value(v)) return r;
      // Zero frames is a valid request. Negative counts are refused because -1 means that the flag
      // was not given, and the checks after the loop depend on that.
      if (!ParseNumber(v, f.frames) || f.frames < 0) {
        r.error = "nimbet: --frames wants a count of frames, not " + engine::Quote(v);
        return r;
      }
    } else if (a == "--data-dir") {
      if (!value(f.data_dir)) return r;
      if (f.data_dir.empty()) {
        r.error = "nimbet: --data-dir wants a folder";
        return r;
      }
    } else if (a == "--lang") {
      if (!value(v)) return r;
      std::string code = engine::Device::LanguageFromLocale(v);
      // The rfind with position 0 is a prefix test. A result of "en" counts only when the text
      // itself begins with en; otherwise some unrelated word that came out as "en" would be taken
      // for a wish for English.
      if (!ValidLang(code) || (code == "en" && v.rfind("en", 0) != 0)) {
        r.error = "nimbet: --lang wants a language code such as ja, en, es or pt, not " +
                  engine::Quote(v);
        return r;
      }
      f.lang = code;
    } else if (a == "--screen") {
      if (!value(v)) return r;
      if (!ParseScreen(v, f.screen_width, f.screen_height)) {
        r.error = "nimbet: --screen wants WIDTHxHEIGHT in pixels, such as 540x960, not " +
                  engine::Quote(v);
        return r;
      }
    } else if (a == "--seed") {
      if (!value(v)) return r;
      if (!ParseNumber(v, f.seed)) {
        r.error = "nimbet: --seed wants a non-negative integer, not " + engine::Quote(v);
        return r;
      }
    } else if (a == "--dt") {
      if (!value(v)) return r;
      // The range is written as a negated "inside" test so that NaN is refused: comparisons with
      // NaN are false, and a test for dt <= 0 or dt > 10 would let it through.
      if (!ParseDouble(v, f.dt) || !(f.dt > 0 && f.dt <= 10)) {
        r.error = "nimbet: --dt wants seconds per frame (0 < dt <= 10), not " + engine::Quote(v);
        return r;
      }
    } else if (a == "--clock") {
      if (!value(v)) return r;
      // Ticks of the years 1 to 9999: the clock then moves for millennia without overflowing.
      constexpr std::int64_t kLastTick = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
      // Parsed into a local first, so the optional in the flags is set only by a valid value. The
      // range tests read t only after the parse has succeeded.
      std::int64_t t;
      if (!ParseNumber(v, t) || t < 0 || t > kLastTick) {
        r.error =
            "nimbet: --clock wants ticks (100 ns since 0001-01-01, up to the year 9999), "
            "not " +
            engine::Quote(v);
        return r;
      }
      f.clock_ticks = t;
    } else if (a == "--script") {
      if (!value(f.script)) return r;
      if (f.script.empty()) {
        r.error = "nimbet: --script wants a file";
        return r;
      }
    } else if (a == "--mute") {
      f.mute = true;
    } else if (a == "--frame-times") {
      f.frame_times = true;
    } else if (a == "--record") {
      if (!value(f.record)) return r;
      if (f.record.empty()) {
        r.error = "nimbet: --record wants a file";
        return r;
      }
    } else if (a == "--demo") {
      // "--demo out" takes out as the folder, while "--demo --mute" leaves demo_dir empty and
      // --mute is read as the next flag.
      f.demo = true;
      // The folder is optional: a next word that is no flag is it.
      if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-')
        f.demo_dir = args[++i];
    } else if (a == "--flush-journal") {
      if (!value(f.flush_journal)) return r;
    } else if (a == "--kill-after-flush") {
      if (!value(v)) return r;
      // Counts start at 1 because 0 is the default and means that no kill was asked for.
      if (!ParseNumber(v, f.kill_after_flush) || f.kill_after_flush < 1) {
        r.error =
            "nimbet: --kill-after-flush wants a count of flushes >= 1, not " + engine::Quote(v);
        return r;
      }
    } else if (a == "--assets") {
      if (!value(f.asset_root)) return r;
      if (f.asset_root.empty()) {
        r.error = "nimbet: --assets wants a folder";
        return r;
      }
    } else if (a == "--screenshot") {
      if (!value(f.screenshot)) return r;
    } else {
      r.error = "nimbet: unknown flag " + engine::Quote(a) + " (see --help)";
      return r;
    }
  }
  // The scan reads the raw words, not the parsed fields, so a flag given with its default value,
  // such as --seed 1, is still noticed. Returning here skips the combination checks below, which
  // concern playing.
  if (f.reset) {
    // Only the folder whose save goes may come with it.
    for (const std::string& other : args)
      if (other.rfind("--", 0) == 0 && other != "--reset" && other != "--data-dir") {
        r.error = "nimbet: --reset goes only with --data-dir, not with " + other;
        return r;
      }
    return r;
  }
  // This must come before the checks below. With headless set, --demo with --screenshot gets past
  // the test for a missing --headless and reaches the demo's own message, and --demo with --record
  // is caught by the headless test.
  if (f.demo) f.headless = true;
  if (!f.script.empty() && f.frames >= 0) {
    r.error = "nimbet: --frames does not go with --script (use 'frames N' in the script)";
    return r;
  }
  // The chain reports one conflict at a time, the first that applies.
  if (f.kill_after_flush > 0 && f.flush_journal.empty()) {
    r.error = "nimbet: --kill-after-flush needs --flush-journal";
  } else if ((!f.script.empty() || !f.screenshot.empty()) && !f.headless) {
    r.error = "nimbet: --script and --screenshot need --headless";
  } else if (!f.record.empty() && f.headless) {
    r.error = "nimbet: --record records the window; it cannot go with --headless or --demo";
  } else if (f.demo && (!f.script.empty() || f.frames >= 0 || !f.screenshot.empty())) {
    r.error =
        "nimbet: --demo plays its own script; it cannot go with --script, --frames or "
        "--screenshot";
  }
  return r;
}

std::string DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Only an absolute path counts; a relative or empty XDG_DATA_HOME is passed over in favor of
  // HOME. With neither usable, the folder is relative to the current one.
  if (xdg && *xdg == '/') return std::string(xdg) + "/nimbet";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share/nimbet";
  return "nimbet-data";
}

std::string DefaultLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // A variable that is set but empty is treated as unset, so the next one gets its turn.
    if (v && *v) return engine::Device::LanguageFromLocale(v);
  }
  return "en";
}
