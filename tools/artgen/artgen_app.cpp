#include "tools/artgen/artgen_app.h"

#include <filesystem>
#include <functional>
#include <set>

#include "tools/artgen/art_output.h"
#include "tools/artgen/contact_sheet.h"
#include "tools/artgen/creature_sets.h"
#include "tools/artgen/resource_list.h"
#include "tools/artgen/screen_art.h"
#include "tools/artgen/text_paint.h"
#if ARTGEN_HAS_SOUND
#include "tools/artgen/sound/sound_synth.h"
#endif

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

struct Options {
  std::string list, out, assets, only, contact;
  bool help = false;
};

std::string Parse(const std::vector<std::string>& args, Options* o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o->help = true;
      continue;
    }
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
  if (o->help) return "";
  if (o->out.empty() != o->assets.empty()) return "--out and --assets go together";
  if (o->out.empty() && o->contact.empty()) return "give --out and --assets, or --contact-sheet";
  if (!o->only.empty() && !o->contact.empty()) return "--only and --contact-sheet do not mix";
  return "";
}

struct Job {
  std::string name;
  std::function<bool(ArtOutput&, const std::string& assets, std::string*)> run;
};

std::vector<Job> Jobs() {
  std::vector<Job> jobs;
  for (int n = 1; n <= 13; ++n)
    jobs.push_back(
        {"g_" + std::to_string(n), [n](ArtOutput& o, const std::string&, std::string* e) {
           return MakeCreatureSet(n, o, e);
         }});
  jobs.push_back({"ending", [](ArtOutput& o, const std::string&, std::string* e) {
                    return MakeEndingAnims(o, e);
                  }});
  jobs.push_back({"gauges", [](ArtOutput& o, const std::string&, std::string* e) {
                    return MakeGaugeAnims(o, e);
                  }});
  jobs.push_back(
      {"ui", [](ArtOutput& o, const std::string&, std::string* e) { return MakeUiAtlas(o, e); }});
  jobs.push_back({"sounds", [](ArtOutput&, const std::string& assets, std::string* e) {
#if ARTGEN_HAS_SOUND
                    return assets.empty() || WriteSounds(assets, e);
#else
                    (void)assets;
                    (void)e;
                    return true;
#endif
                  }});
  return jobs;
}

#if ARTGEN_HAS_SOUND
bool ClipExists(const std::string& assets, const std::string& path) {
  for (const char* ext : {".wav", ".ogg"})
    if (std::filesystem::exists(assets + "/" + path + ext)) return true;
  return false;
}
#endif

// Every listed resource artgen makes must be there, and everything it made must be listed.
bool CheckAgainstList(const std::vector<ResourceEntry>& list, const ArtOutput& out,
                      const std::string& assets, std::string* error) {
  std::set<std::string> listed_anims;
  std::set<std::pair<std::string, std::string>> listed_sprites;
  for (const ResourceEntry& e : list) {
    const std::string where = "resource list line " + std::to_string(e.line) + ": ";
    switch (e.kind) {
      case ResourceKind::Anim:
        listed_anims.insert(e.path);
        if (!out.anims().count(e.path)) return *error = where + e.path + " was not made", false;
        break;
      case ResourceKind::Absent:
        if (out.anims().count(e.path))
          return *error = where + e.path + " is listed as absent but was made", false;
        break;
      case ResourceKind::Atlas:
        if (!out.atlases().count(e.path)) return *error = where + e.path + " was not made", false;
        break;
      case ResourceKind::Sprite: {
        listed_sprites.insert({e.path, e.sprite});
        auto a = out.atlases().find(e.path);
        if (a == out.atlases().end() || !a->second.count(e.sprite))
          return *error = where + "sprite " + e.sprite + " is not on " + e.path, false;
        break;
      }
      case ResourceKind::Clip:
#if ARTGEN_HAS_SOUND
        if (!assets.empty() && !ClipExists(assets, e.path))
          return *error = where + "clip " + e.path + " was not made", false;
#else
        (void)assets;
#endif
        break;
    }
  }
  for (const auto& [resource, doc] : out.anims())
    if (!listed_anims.count(resource))
      return *error = resource + " was made but the resource list does not name it", false;
  for (const auto& [atlas, sprites] : out.atlases())
    for (const auto& [name, rect] : sprites)
      if (!listed_sprites.count({atlas, name}))
        return *error = "sprite " + name + " of " + atlas + " is not in the resource list", false;
  return true;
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
  if (std::string family = ResolvedTextFamily(); family != "IPAGothic") {
    *message = "artgen: the text font IPAGothic is not installed (Pango picks \"" + family +
               "\"); scripts/install-deps.sh installs it";
    return 1;
  }
  std::vector<ResourceEntry> list;
  std::string error;
  if (!o.list.empty() && !ReadResourceList(o.list, &list, &error)) {
    *message = "artgen: " + error;
    return 1;
  }
  ArtOutput out(o.out, o.assets);
  bool found = o.only.empty();
  for (const Job& job : Jobs()) {
    if (!o.only.empty() && job.name != o.only) continue;
    found = true;
    if (!job.run(out, o.assets, &error)) {
      *message = "artgen: " + job.name + ": " + (error.empty() ? out.error() : error);
      return 1;
    }
  }
  if (!found) {
    *message = "artgen: no job named " + o.only + "\n" + kUsage;
    return 2;
  }
  if (o.only.empty() && !o.list.empty() && !CheckAgainstList(list, out, o.assets, &error)) {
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
  int code = Run(args, message);
  ReleaseTextFonts();
  return code;
}

}  // namespace artgen
