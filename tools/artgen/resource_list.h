// The list of every resource the game loads by path (content/resources.txt): one per line,
// its kind first. `#` starts a comment.
//
//   anim   kfpj/Export/assets/g_1_stay_1_run_kfa   an animation asset artgen makes
//   absent kfpj/Export/assets/g_4_stay_3_run_kfa   looked up but left out on purpose
//   clip   se/jump                                 a sound clip
//   atlas  ui/main                                a UI atlas
//   sprite ui/main icon_nimbet                    a sprite of an atlas
#pragma once

#include <string>
#include <vector>

namespace artgen {

enum class ResourceKind { Anim, Absent, Clip, Atlas, Sprite };

struct ResourceEntry {
  ResourceKind kind;
  std::string path;    // the resource path (for a sprite: its atlas)
  std::string sprite;  // sprites only
  int line = 0;
};

// Parses the list's text; false with *error naming the line on a malformed one.
bool ParseResourceList(const std::string& text, std::vector<ResourceEntry>* out,
                       std::string* error);
bool ReadResourceList(const std::string& file, std::vector<ResourceEntry>* out, std::string* error);

}  // namespace artgen
