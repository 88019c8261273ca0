// Where artgen's work goes: authoring files and their sheets under the animation folder (for
// kfimport), UI atlases straight under the asset root. It remembers everything it was given,
// so the contact sheet and the completeness check can look at it; with empty folders it
// writes nothing (a contact sheet alone).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/artgen/anim_doc.h"
#include "tools/artgen/pixel_rect.h"

// Cairo's own declaration, so users of this header need not see Cairo.
typedef struct _cairo_surface cairo_surface_t;

namespace artgen {

class Sheet;

// Animation resources live under this folder of the asset root.
inline constexpr const char* kAnimFolder = "kfpj/Export/assets/";

class ArtOutput {
 public:
  ArtOutput(std::string anim_dir, std::string asset_dir);
  ~ArtOutput();
  ArtOutput(const ArtOutput&) = delete;
  ArtOutput& operator=(const ArtOutput&) = delete;

  // The animation "<name>" becomes resource kfpj/Export/assets/<name>_kfa.
  bool AddAnim(const AnimDoc& doc);
  // A sheet the animations name by file (beside their authoring files).
  bool AddSheet(const std::string& file, const Sheet& sheet);
  // A UI atlas: resource path "ui/main" gives ui/main.atlas.json and ui/main.png.
  bool AddAtlas(const std::string& resource, const Sheet& sheet);

  static std::string AnimResource(const std::string& name) {
    return std::string(kAnimFolder) + name + "_kfa";
  }
  const std::map<std::string, AnimDoc>& anims() const { return anims_; }  // by resource
  // The sheet surfaces by file name (borrowed; valid while this output lives).
  cairo_surface_t* SheetSurface(const std::string& file) const;
  // Atlas sprites by atlas resource, then name.
  const std::map<std::string, std::map<std::string, PixelRect>>& atlases() const {
    return atlases_;
  }
  cairo_surface_t* AtlasSurface(const std::string& resource) const;
  const std::string& error() const { return error_; }
  bool writing() const { return !anim_dir_.empty(); }

 private:
  bool Fail(const std::string& why);
  std::string anim_dir_, asset_dir_;
  std::map<std::string, AnimDoc> anims_;
  std::map<std::string, cairo_surface_t*> sheets_;
  std::map<std::string, std::map<std::string, PixelRect>> atlases_;
  std::map<std::string, cairo_surface_t*> atlas_surfaces_;
  std::string error_;
};

}  // namespace artgen
