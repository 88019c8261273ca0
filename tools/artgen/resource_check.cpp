/*
 * Compares the resource list with the output in both directions and stops at the first
 * disagreement. The first pass tests the entries against the output and notes the animations and
 * sprites they name; the second looks up everything made in those notes. Something made but not
 * listed is therefore reported only once all entries have passed.
 */
#include "tools/artgen/resource_check.h"

#include <filesystem>
#include <set>

namespace artgen {
namespace {

#if ARTGEN_HAS_SOUND
// The list gives clips without an extension, and either file is enough.
bool ClipExists(const std::string& assets, const std::string& path) {
  for (const char* ext : {".wav", ".ogg"})
    if (std::filesystem::exists(assets + "/" + path + ext)) return true;
  return false;
}
#endif

}  // namespace

bool CheckResourceList(const std::vector<ResourceEntry>& list, const ArtOutput& out,
                       const std::string& assets, std::string* error) {
  std::set<std::string> listed_anims;
  std::set<std::pair<std::string, std::string>> listed_sprites;
  for (const ResourceEntry& e : list) {
    const std::string where = "resource list line " + std::to_string(e.line) + ": ";
    switch (e.kind) {
      case ResourceKind::Anim:
        listed_anims.insert(e.path);
        // The comma expression fills *error first and then returns false.
        if (!out.anims().count(e.path)) return *error = where + e.path + " was not made", false;
        break;
      case ResourceKind::Absent:
        if (out.anims().count(e.path))
          return *error = where + e.path + " is listed as absent but was made", false;
        break;
      case ResourceKind::Atlas:
        // Not noted for the second pass, which checks an atlas through its sprites.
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
  // An atlas with no sprites passes, as there is nothing to look up.
  for (const auto& [atlas, sprites] : out.atlases())
    for (const auto& [name, rect] : sprites)
      if (!listed_sprites.count({atlas, name}))
        return *error = "sprite " + name + " of " + atlas + " is not in the resource list", false;
  return true;
}

}  // namespace artgen
