/*
 * Turns the command line into one run of the art generator. Run parses the options, checks the
 * fonts, reads the resource list, makes the art into an ArtOutput, compares that with the list and
 * finally draws the contact sheet. The first stage that fails ends the run with its message, so
 * cheap checks come before any drawing. RunArtgen wraps this so that the text fonts are released
 * whichever way it ends.
 */
#include "tools/artgen/artgen_app.h"

#include "tools/artgen/art_jobs.h"
#include "tools/artgen/art_output.h"
#include "tools/artgen/contact_sheet.h"
#include "tools/artgen/resource_check.h"
#include "tools/artgen/resource_list.h"
#include "tools/artgen/text_paint.h"

namespace artgen {
namespace {

constexpr const char* kUsage =
    "usage: artgen --list LIST --out GEN_DIR --assets ASSET_ROOT [--only JOB]\n"
    "       artgen --contact-sheet OUT.png [--list LIST] [--out GEN_DIR --assets ASSET_ROOT]\n"
    "\n"
    "Draws the game's creatures, gauges and screens and writes them:\n"
    "  --out GEN_DIR        authoring files (*.kfanim.json) and their sheets, for kfimport\n"
    "  --assets ASSET_ROOT  UI atlases and sounds, ready to load\n"
    "  --list LIST          every resource the game loads (content/resources.txt); artgen\n"
    "                       fails when one it should make is missing or one it made is unlisted\n"
    "  --only JOB           make one job only, skipping the list check: g_1 .. g_13, ending,\n"
    "                       gauges, ui, sounds\n"
    "  --contact-sheet OUT  also draw every form and screen on one PNG (alone: writes nothing\n"
    "                       else)\n"
    "  --help               this text\n";

// An empty string means the option was not given, so an option passed with an empty value counts
// as absent.
struct Options {
  std::string list, out, assets, only, contact;
  bool help = false;
};

// Returns an empty string when the arguments are good, otherwise the reason, to which Run adds the
// program name and the usage text.
std::string Parse(const std::vector<std::string>& args, Options* o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      // Parsing goes on after --help, so an unknown argument elsewhere on the line is still
      // reported as an error.
      o->help = true;
      continue;
    }
    // Picks the field the value goes into; a repeated option overwrites the earlier value.
    std::string* slot = a == "--list"            ? &o->list
                        : a == "--out"           ? &o->out
                        : a == "--assets"        ? &o->assets
                        : a == "--only"          ? &o->only
                        : a == "--contact-sheet" ? &o->contact
                                                 : nullptr;
    if (!slot) return "unknown argument " + a;
    if (i + 1 >= args.size()) return a + " needs a value";
    *slot = args[++i];
  }
  // Help needs no folders, so it skips the rules below on which options go together.
  if (o->help) return "";
  if (o->out.empty() != o->assets.empty()) return "--out and --assets go together";
  // The line above has made sure both folders are given or both are empty, so testing one is
  // enough.
  if (o->out.empty() && o->contact.empty()) return "give --out and --assets, or --contact-sheet";
  if (!o->only.empty() && !o->contact.empty()) return "--only and --contact-sheet do not mix";
  return "";
}

int Run(const std::vector<std::string>& args, std::string* message) {
  Options o;
  if (std::string bad = Parse(args, &o); !bad.empty()) {
    *message = "artgen: " + bad + "\n" + kUsage;
    return 2;
  }
  if (o.help) {
    *message = kUsage;
    return 0;
  }
  // Pango silently substitutes another family for a missing one, which would change the drawn
  // text. Comparing the resolved name with the one asked for stops the run before anything is
  // drawn.
  for (const char* asked : {kJapaneseFamily, kLatinFamily})
    if (std::string family = ResolvedTextFamily(asked); family != asked) {
      *message = std::string("artgen: the text font ") + asked +
                 " is not installed (Pango picks \"" + family +
                 "\"); scripts/install-deps.sh installs it";
      return 1;
    }
  // Read before the art is made, so an unreadable list fails before any output is written.
  std::vector<ResourceEntry> list;
  std::string error;
  if (!o.list.empty() && !ReadResourceList(o.list, &list, &error)) {
    *message = "artgen: " + error;
    return 1;
  }
  if (!o.only.empty() && !IsArtJob(o.only)) {
    *message = "artgen: no job named " + o.only + "\n" + kUsage;
    return 2;
  }
  ArtOutput out(o.out, o.assets);
  if (!MakeArt(out, o.assets, o.only, &error)) {
    *message = "artgen: " + error;
    return 1;
  }
  // A single job leaves the other resources unmade, so the comparison makes sense only after a
  // full run.
  if (o.only.empty() && !o.list.empty() && !CheckResourceList(list, out, o.assets, &error)) {
    *message = "artgen: " + error;
    return 1;
  }
  if (!o.contact.empty() && !WriteContactSheet(out, o.contact, &error)) {
    *message = "artgen: " + error;
    return 1;
  }
  return 0;
}

}  // namespace

int RunArtgen(const std::vector<std::string>& args, std::string* message) {
  // The code is held back until the fonts are released, which covers each early return in Run.
  int code = Run(args, message);
  ReleaseTextFonts();
  return code;
}

}  // namespace artgen
