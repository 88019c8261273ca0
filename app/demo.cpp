#include "app/demo.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <system_error>

#include "app/script_runner.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {

// A word of the script that keeps its blanks and quotes.
std::string Quoted(const std::string& text) {
  std::string q = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') q.push_back('\\');
    q.push_back(c);
  }
  return q + "\"";
}

// The screenshots the demo writes, in order; DemoScript takes them one by one.
constexpr const char* kShots[] = {
    "01-main",           "02-knocked-down", "03-absorbing",    "04-gauge",
    "05-transformation", "06-second-form",  "07-book",         "08-book-first-form",
    "09-confirmation",   "10-other-apps",   "11-reward-offer", "12-ending",
    "13-ending-finale",
};

// Absorbing a standing food: knocked down, then absorbed where it lies.
void Absorb(std::ostream& s, int slot) {
  s << "tap-food " << slot << "\nseconds 1.5\ntap-food " << slot << "\nseconds 1.2\n";
}

// The save as an editor would leave it: the food of slot 0 back on the field, the other nine
// away for an hour from the demo's start.
void OnlyFirstFood(std::ostream& s, std::int64_t start_ticks) {
  constexpr std::int64_t kHour = 3600 * engine::Time::kTicksPerSecond;
  s << "store FOOD_CHARGE_TIME_0 \"" << start_ticks - kHour
    << "\"\nstore FOOD_CHARGE_LIMIT_0 \"1\"\n";
  for (int slot = 1; slot < 10; ++slot)
    s << "store FOOD_CHARGE_TIME_" << slot << " \"" << start_ticks << "\"\nstore FOOD_CHARGE_LIMIT_"
      << slot << " \"" << kHour << "\"\n";
}

}  // namespace

std::string DemoScript(const std::string& dir, std::int64_t start_ticks) {
  std::ostringstream s;
  int shot = 0;
  auto screenshot = [&] {
    s << "screenshot " << Quoted(dir + "/" + kShots[shot++] + ".png") << "\n";
  };
  s << "# The first minute: the foods come back one by one.\nseconds 61\n";
  screenshot();
  s << "# A tap knocks a food down; a second absorbs it where it lies.\n"
       "tap-food 0\nseconds 1.5\n";
  screenshot();
  s << "tap-food 0\nseconds 0.4\n";
  screenshot();
  s << "seconds 0.8\n";
  for (int slot = 1; slot < 9; ++slot) Absorb(s, slot);
  screenshot();
  s << "# The tenth fills the gauge: the transformation plays.\n";
  Absorb(s, 9);
  s << "seconds 3\n";
  screenshot();
  s << "seconds 8\n";
  screenshot();
  s << "# The book of forms, its pages and dialogs.\nclick icon_nimbet\nseconds 1\n";
  screenshot();
  s << "click b_prev\nseconds 0.5\n";
  screenshot();
  s << "click b_review\nseconds 0.5\n";
  screenshot();
  s << "click b_no\nseconds 0.5\nclick b_tobbin\nseconds 0.5\n";
  screenshot();
  s << "click b_back\nseconds 0.5\nclick b_back\nseconds 0.5\n";
  s << "# The photo and the share.\nclick screenshot\nseconds 0.5\nclick icon_tweet\nseconds 0.5\n";
  s << "# At the second form with one food left on the field, its absorption brings the\n"
       "# reward offer (the save edited so that every other food is away for an hour).\n"
       "store NIMBET_LEVEL 1\nstore NIMBET_EXP 0\n";
  OnlyFirstFood(s, start_ticks);
  s << "restart\nframes 5\ntap-food 0\nseconds 3\ntap-food 0\nseconds 3\nclick bt_g_reward\n"
       "seconds 0.5\n";
  screenshot();
  s << "click b_no\nseconds 0.5\n";
  s << "# Later in the game (the save edited as if many forms had been raised): the last\n"
       "# absorption of the eleventh form starts the ending.\n"
       "store NIMBET_LEVEL 10\nstore NIMBET_EXP 597\n";
  OnlyFirstFood(s, start_ticks);
  s << "restart\nframes 5\ntap-food 0\nseconds 2\ntap-food 0\nseconds 45\n";
  screenshot();
  s << "seconds 125\n";
  screenshot();
  return s.str();
}

int RunDemo(const AppFlags& flags, std::ostream& out, std::ostream& err) {
  namespace fs = std::filesystem;
  AppFlags f = flags;
  std::error_code ec;
  // Without a folder the pictures go beside the player, never into the save's folder.
  fs::path dir = f.demo_dir.empty() ? fs::path(kDefaultDemoDir) : fs::path(f.demo_dir);
  dir = fs::absolute(dir, ec);
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    err << "nimbet: cannot make the demo folder " << dir.string() << "\n";
    return 1;
  }
  // The bot plays on a fresh save of its own: the player's progress is never touched.
  std::string save_template = (fs::temp_directory_path(ec) / "nimbet-demo-XXXXXX").string();
  if (!mkdtemp(save_template.data())) {
    err << "nimbet: cannot make a folder for the demo's save\n";
    return 1;
  }
  f.data_dir = save_template;
  // A fixed start, so the demo's pictures are the same on every run.
  if (!f.clock_ticks) f.clock_ticks = engine::Time::TicksFromCivil(2026, 4, 1, 10, 0, 0);
  std::vector<ScriptRunner::Command> commands;
  std::string error;
  if (!ScriptRunner::Parse(DemoScript(dir.string(), *f.clock_ticks), commands, error)) {
    err << "nimbet: the demo's script: " << error << "\n";
    fs::remove_all(save_template, ec);
    return 1;
  }
  out << "nimbet: the demo plays about five minutes of the game in a few seconds...\n";
  out.flush();
  // The game's own chatter stays out of the way; errors still show.
  engine::Log::SetEchoToStderr(false);
  int sink = engine::Log::AddSink([&err](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Error) err << line << "\n";
  });
  std::ostringstream dumps;
  int rc = ScriptRunner(f, dumps, err).Run(commands);
  engine::Log::RemoveSink(sink);
  engine::Log::SetEchoToStderr(true);
  fs::remove_all(save_template, ec);
  if (rc != 0) return 1;
  out << "nimbet: the demo's screenshots:\n";
  for (const char* name : kShots)
    out << "  " << (dir / (std::string(name) + ".png")).string() << "\n";
  return 0;
}
