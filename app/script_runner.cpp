/*
 * Turns script text into checked commands and carries them out one by one on a headless game. The
 * whole text is parsed before the game starts, so a fault on the last line is reported without
 * running the lines before it. Checking leaves each line's numbers in its command, and execution
 * relies on those ranges without testing them again. Commands reach the session through its input,
 * clock and frames, while lang and screen only edit the stored flags, which a restart hands to the
 * next session.
 */
#include "app/script_runner.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>

#include "app/dump.h"
#include "app/game_session.h"
#include "app/main_scene.h"
#include "engine/core/device.h"
#include "engine/core/number_text.h"
#include "engine/core/quote.h"
#include "engine/loop/clock_math.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "engine/store/store.h"
#include "engine/ui/ui_button.h"
#include "game/nimbet.h"
#include "game/nimbet_manager.h"

namespace {

// Largest frame count one command may ask for; it fits an int, which the counts are cast to when
// they run.
constexpr std::int64_t kMaxFrames = 1'000'000'000;

// Takes the whole word or nothing: "12x" fails because reading stops before the end, and a value
// beyond 64 bits fails too. A refused word may still have changed out.
bool ParseInt(const std::string& s, std::int64_t& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return !s.empty() && ec == std::errc() && p == end;
}

// Same whole-word rule. A NaN has to be refused here, because range tests such as c.a < 0 || c.a >
// 1e7 are both false for it.
bool ParseReal(const std::string& s, double& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = engine::ReadDouble(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

// Splits a line into words; a double-quoted word keeps its blanks ("\"" and "\\" escape).
// '#' outside quotes starts a comment. False on an unclosed quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words, bool& quoted_last) {
  words.clear();
  quoted_last = false;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      std::string w;
      bool closed = false;
      for (++i; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          // The escaped character is taken literally, so \n inside quotes gives the letter n, not
          // a line break.
          w.push_back(line[++i]);
        } else if (line[i] == '"') {
          closed = true;
          // Steps past the closing quote; text that follows without a blank starts a new word.
          ++i;
          break;
        } else {
          w.push_back(line[i]);
        }
      }
      if (!closed) return false;
      words.push_back(std::move(w));
      // The quotes are gone from the stored word, so this flag is the one trace that tells the
      // text "5" from the number 5.
      quoted_last = true;
    } else {
      size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      // Only a blank ends a bare word, so a '#' or a quote in the middle stays part of it: a#b is
      // one word.
      words.push_back(line.substr(start, i - start));
      quoted_last = false;
    }
  }
  return true;
}

// Checks the words of one command and fills its numbers; "" when fine, else the fault.
std::string CheckCommand(ScriptRunner::Command& c, bool quoted_last) {
  const auto& a = c.args;
  // Empty when the count is right. Branches call it before touching a[0], since the argument list
  // may be shorter than they need.
  auto want = [&](size_t n) -> std::string {
    return a.size() == n ? "" : c.name + " wants " + std::to_string(n) + " argument(s)";
  };
  std::string e;
  if (c.name == "frames") {
    if (!(e = want(1)).empty()) return e;
    if (!ParseInt(a[0], c.n) || c.n < 0 || c.n > kMaxFrames)
      return "frames wants a count of frames, not " + engine::Quote(a[0]);
  } else if (c.name == "seconds") {
    if (!(e = want(1)).empty()) return e;
    if (!ParseReal(a[0], c.a) || c.a < 0 || c.a > 1e7)
      return "seconds wants a number of seconds >= 0, not " + engine::Quote(a[0]);
  } else if (c.name == "clock") {
    if (!(e = want(1)).empty()) return e;
    const std::string& s = a[0];
    if (s.size() < 2 || (s[0] != '+' && s[0] != '-') || !ParseReal(s.substr(1), c.a) || c.a > 1e11)
      return "clock wants +SECONDS or -SECONDS, not " + engine::Quote(s);
    // The sign was cut off before reading, so "-90" is parsed as 90 and turned back into -90 here.
    if (s[0] == '-') c.a = -c.a;
  } else if (c.name == "tap" || c.name == "hold") {
    if (!(e = want(c.name == "tap" ? 2 : 3)).empty()) return e;
    if (!ParseReal(a[0], c.a) || !ParseReal(a[1], c.b))
      return c.name + " wants screen pixels X Y, not " + engine::Quote(a[0] + " " + a[1]);
    if (c.name == "hold" && (!ParseInt(a[2], c.n) || c.n < 0 || c.n > kMaxFrames))
      return "hold wants a count of frames, not " + engine::Quote(a[2]);
  } else if (c.name == "tap-food") {
    if (!(e = want(1)).empty()) return e;
    // TapFood indexes the pool with this number unchecked, so the range has to be enforced here.
    if (!ParseInt(a[0], c.n) || c.n < 0 || c.n >= NimbetManager::FOOD_MAX)
      return "tap-food wants a pool slot 0-19, not " + engine::Quote(a[0]);
  } else if (c.name == "click" || c.name == "screenshot") {
    if (!(e = want(1)).empty()) return e;
  } else if (c.name == "key") {
    if (!(e = want(1)).empty()) return e;
    if (a[0] != "back" && a[0] != "menu")
      return "key wants back or menu, not " + engine::Quote(a[0]);
  } else if (c.name == "restart" || c.name == "dump") {
    if (!(e = want(0)).empty()) return e;
  } else if (c.name == "lang") {
    if (!(e = want(1)).empty()) return e;
    // The flag parser judges the value, so a script accepts the same codes as the --lang flag.
    FlagsResult r = ParseFlags({"--lang", a[0]});
    if (!r.error.empty())
      return "lang wants a language code such as ja, en or es, not " + engine::Quote(a[0]);
  } else if (c.name == "screen") {
    if (!(e = want(1)).empty()) return e;
    FlagsResult r = ParseFlags({"--screen", a[0]});
    if (!r.error.empty()) return "screen wants WIDTHxHEIGHT, not " + engine::Quote(a[0]);
  } else if (c.name == "store") {
    if (!(e = want(2)).empty()) return e;
    // A quoted value skips the number test: store k 5 saves an integer, store k "5" a text. The
    // limits match the cast to 32 bits in Store.
    if (!quoted_last && (!ParseInt(a[1], c.n) || c.n < std::numeric_limits<std::int32_t>::min() ||
                         c.n > std::numeric_limits<std::int32_t>::max()))
      return "store wants a 32-bit integer or a double-quoted text, not " + engine::Quote(a[1]);
    c.b = quoted_last ? 1 : 0;  // 1: a text
  } else {
    return "unknown command " + engine::Quote(c.name);
  }
  return "";
}

}  // namespace

// Stops at the first fault with the earlier commands still in out, so the result must be checked
// before they are used.
bool ScriptRunner::Parse(const std::string& text, std::vector<Command>& out, std::string& error) {
  out.clear();
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> words;
  // Blank and comment lines are counted too, so the reported number matches the line in the file.
  for (int n = 1; std::getline(in, line); ++n) {
    bool quoted_last = false;
    if (!SplitWords(line, words, quoted_last)) {
      error = "line " + std::to_string(n) + ": unclosed quote";
      return false;
    }
    if (words.empty()) continue;
    Command c;
    c.line = n;
    c.name = words[0];
    c.args.assign(words.begin() + 1, words.end());
    // A line holding just a quoted command name also sets quoted_last; the size test keeps that
    // from counting as a quoted argument.
    std::string fault = CheckCommand(c, quoted_last && words.size() > 1);
    if (!fault.empty()) {
      error = "line " + std::to_string(n) + ": " + fault;
      return false;
    }
    out.push_back(std::move(c));
  }
  return true;
}

ScriptRunner::ScriptRunner(const AppFlags& flags, std::ostream& out, std::ostream& err)
    : flags_(flags), out_(out), err_(err) {}

// Defaulted here, where GameSession is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
ScriptRunner::~ScriptRunner() = default;

int ScriptRunner::RunFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err_ << "nimbet: cannot read the script " << engine::QuotePath(path) << "\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<Command> commands;
  std::string error;
  if (!Parse(text.str(), commands, error)) {
    err_ << "nimbet: " << engine::QuotePath(path) << ": " << error << "\n";
    return 2;
  }
  return Run(commands);
}

int ScriptRunner::Run(const std::vector<Command>& commands) {
  if (!StartApp()) return 1;
  for (const Command& c : commands) {
    std::string error;
    if (!Execute(c, error)) {
      err_ << "nimbet: script line " << c.line << ": " << error << "\n";
      // A bad line is the script's fault (2); a game or a save that cannot go on is not (1).
      return c.name == "screenshot" || c.name == "restart" || c.name == "store" ? 1 : 2;
    }
  }
  std::string error;
  // Reached only when every command succeeded; a failing line returns earlier and leaves this
  // picture unwritten.
  if (!flags_.screenshot.empty() && !game_->Screenshot(flags_.screenshot, &error)) {
    err_ << "nimbet: cannot write the screenshot " << engine::QuotePath(flags_.screenshot) << ": "
         << error << "\n";
    return 1;
  }
  return 0;
}

bool ScriptRunner::StartApp() {
  game_ = std::make_unique<GameSession>(flags_);
  return game_->Start();
}

bool ScriptRunner::Restart() {
  // The wall clock goes on; everything else starts as in a new process.
  flags_.clock_ticks = game_->ticks();
  // Killed: nothing more reaches the save file, not even what the teardown writes.
  // The session's context goes with it: the next starts as a new process would.
  engine::Store::Current()->AbandonPending();
  // Writes made during the teardown land in this memory store instead of the file.
  engine::Store::SetCurrent(std::make_shared<engine::MemoryStore>());
  // The old session must be gone before StartApp: its assignment alone would construct the new
  // session while the old one still existed.
  game_.reset();
  return StartApp();
}

// Clears what it returns, so each dump carries only the lines logged since the previous one.
std::vector<std::string> ScriptRunner::TakeLog() {
  std::vector<std::string> lines = log_.texts();
  log_.Clear();
  return lines;
}

// The release gets a frame of its own, so a tap takes 2 frames and a hold of 30 takes 31. With 0,
// no frame runs between press and release.
void ScriptRunner::Tap(float x, float y, int frames_down) {
  game_->input().PointerDown({x, y});
  game_->RunFrames(frames_down);
  game_->input().PointerUp();
  game_->RunFrames(1);
}

bool ScriptRunner::TapFood(int slot, std::string& error) {
  NimbetManager* pool = main_scene::FindPool();
  // A null at any step is passed down the chain, so the single test of box below also covers a
  // missing pool, food or collider object.
  Nimbet* food = pool ? pool->foods[slot].get() : nullptr;
  engine::GameObject* box_obj = food ? food->cldr.get() : nullptr;
  auto* box = box_obj ? box_obj->GetComponent<engine::BoxCollider>() : nullptr;
  engine::Camera* cam = engine::Camera::main();
  if (!box || !cam) {
    error = "the food of slot " + std::to_string(slot) + " has no pick box";
    return false;
  }
  // The box centre is turned into screen pixels so that the food is picked by an ordinary pointer
  // press.
  engine::Vector3 p = cam->WorldToScreenPoint(box->worldBox().center);
  Tap(p.x, p.y, 1);
  return true;
}

bool ScriptRunner::Click(const std::string& name, std::string& error) {
  engine::UIButton* best = nullptr;
  // Later screens lie on top: among equal draw orders the later button wins.
  for (engine::UIButton* b : game_->world().FindComponents<engine::UIButton>())
    if (b->usable() && b->gameObject().name() == name &&
        (!best || b->drawOrder() >= best->drawOrder()))
      best = b;
  if (!best) {
    error = "no button " + engine::Quote(name) + " is shown";
    return false;
  }
  // Presses the button directly instead of aiming the pointer, so its position on the screen does
  // not matter.
  best->SimulateClick();
  game_->RunFrames(2);
  return true;
}

bool ScriptRunner::Store(const Command& c, std::string& error) {
  const std::string& key = c.args[0];
  const std::string path = engine::Device::persistentDataPath() + "/prefs.sqlite";
  // A second connection to the file, as an editor of the save file would open it: the
  // running game's own view of the store does not change.
  engine::SqliteStore::OpenFailure failure;
  auto editor = engine::SqliteStore::Open(path, &failure);
  if (!editor) {
    error = "cannot write " + engine::Quote(key) + " into the store " + engine::QuotePath(path) +
            ": " + failure.why;
    return false;
  }
  if (c.b != 0)
    editor->SetString(key, c.args[1]);
  else
    editor->SetInt(key, static_cast<std::int32_t>(c.n));
  // Flushed explicitly so that a failed write becomes this line's error.
  if (!editor->Flush()) {
    error = "cannot write " + engine::Quote(key) + " into the store " + engine::QuotePath(path) +
            ": " + editor->last_error();
    editor->AbandonPending();  // not tried again on closing
    return false;
  }
  return true;
}

bool ScriptRunner::Execute(const Command& c, std::string& error) {
  const std::string& n = c.name;
  if (n == "frames") {
    game_->RunFrames(static_cast<int>(c.n));
  } else if (n == "seconds") {
    const std::int64_t frames = engine::clock_math::FramesCovering(c.a, flags_.dt);
    // The frame count depends on dt, so an accepted time can exceed the limit: 1e7 seconds at a dt
    // of 0.001 is 1e10 frames, cut to 1e9 before the cast to int.
    game_->RunFrames(static_cast<int>(std::min(frames, kMaxFrames)));
  } else if (n == "clock") {
    // The clock stays within the calendar the ticks count (years 1 to 9999).
    constexpr double kLastTick = 3155378975999999999.0;
    // Worked out in double and tested before the clock moves: 1e11 seconds is 1e18 ticks, and a
    // refused shift leaves the clock as it was.
    double to = static_cast<double>(game_->ticks()) + engine::clock_math::SecondsToTicksExact(c.a);
    if (to < 0 || to > kLastTick) {
      error = "the clock would leave the years 1 to 9999";
      return false;
    }
    game_->MoveClock(c.a);
  } else if (n == "tap") {
    Tap(static_cast<float>(c.a), static_cast<float>(c.b), 1);
  } else if (n == "hold") {
    Tap(static_cast<float>(c.a), static_cast<float>(c.b), static_cast<int>(c.n));
  } else if (n == "tap-food") {
    return TapFood(static_cast<int>(c.n), error);
  } else if (n == "click") {
    return Click(c.args[0], error);
  } else if (n == "key") {
    if (c.args[0] == "back") {
      game_->input().KeyTap(engine::KeyCode::Escape);
      game_->RunFrames(1);
    } else {
      // Menu stays down for one whole frame. No frame runs after its release here, so the next
      // command that runs frames is the first to see it.
      game_->input().KeyDown(engine::KeyCode::Menu);
      game_->RunFrames(1);
      game_->input().KeyUp(engine::KeyCode::Menu);
    }
  } else if (n == "restart") {
    if (!Restart()) {
      error = "the game did not start again";
      return false;
    }
  } else if (n == "lang") {
    // The code was checked at parse time, so the error is not looked at again.
    flags_.lang = ParseFlags({"--lang", c.args[0]}).flags.lang;
  } else if (n == "screen") {
    AppFlags f = ParseFlags({"--screen", c.args[0]}).flags;
    // Only the size is copied; the other fields of f are not this run's settings and would
    // overwrite them.
    flags_.screen_width = f.screen_width;
    flags_.screen_height = f.screen_height;
  } else if (n == "store") {
    return Store(c, error);
  } else if (n == "dump") {
    out_ << game_->Dump(TakeLog()) << "\n";
    // Flushed per dump, so a program reading the output gets each state line without waiting for
    // the script to end.
    out_.flush();
  } else if (n == "screenshot") {
    std::string why;
    if (!game_->Screenshot(c.args[0], &why)) {
      error = "cannot write the screenshot " + engine::QuotePath(c.args[0]) + ": " + why;
      return false;
    }
  }
  return true;
}
