/*
 * Records each animation, sheet and atlas by name and, when an animation folder is set, also
 * writes it to disk. Each Add method refuses a name it already holds, records the item and only
 * then writes, so a failed write leaves the item recorded. Surfaces are shared with the sheets by
 * Cairo's reference count, and the destructor gives those references back.
 */
#include "tools/artgen/art_output.h"

#include "tools/artgen/png_out.h"
#include "tools/artgen/sheet.h"

namespace artgen {

ArtOutput::ArtOutput(std::string anim_dir, std::string asset_dir)
    : anim_dir_(std::move(anim_dir)), asset_dir_(std::move(asset_dir)) {}

ArtOutput::~ArtOutput() {
  for (auto& [name, s] : sheets_) cairo_surface_destroy(s);
  for (auto& [name, s] : atlas_surfaces_) cairo_surface_destroy(s);
}

bool ArtOutput::Fail(const std::string& why) {
  // The first message stays; later faults still return false but do not replace it.
  if (error_.empty()) error_ = why;
  return false;
}

bool ArtOutput::AddAnim(const AnimDoc& doc) {
  std::string resource = AnimResource(doc.name);
  if (!anims_.emplace(resource, doc).second) return Fail(resource + " is made twice");
  if (writing() && !WriteTextFile(anim_dir_ + "/" + resource + ".kfanim.json", doc.ToJson()))
    return Fail("cannot write the authoring file of " + resource);
  return true;
}

bool ArtOutput::AddSheet(const std::string& file, const Sheet& sheet) {
  if (sheets_.count(file)) return Fail("sheet " + file + " is made twice");
  // Takes a reference of its own, so the surface outlives the caller's Sheet.
  sheets_[file] = cairo_surface_reference(sheet.surface());
  if (writing() && !sheet.WritePng(anim_dir_ + "/" + kAnimFolder + file))
    return Fail("cannot write sheet " + file);
  return true;
}

bool ArtOutput::AddAtlas(const std::string& resource, const Sheet& sheet) {
  if (atlases_.count(resource)) return Fail("atlas " + resource + " is made twice");
  atlases_[resource] = sheet.rects();
  atlas_surfaces_[resource] = cairo_surface_reference(sheet.surface());
  // writing() looks at the animation folder alone, so both folders must be set or both empty.
  if (!writing()) return true;
  // "ui/main" gives "main"; without a slash npos + 1 wraps to 0 and the whole name is kept.
  std::string base = resource.substr(resource.find_last_of('/') + 1);
  Json j;
  j["texture"] = base + ".png";
  Json sprites = Json::object();
  for (const auto& [name, r] : sheet.rects()) sprites[name] = {r.x, r.y, r.w, r.h};
  j["sprites"] = sprites;
  if (!WriteTextFile(asset_dir_ + "/" + resource + ".atlas.json", j.dump(1) + "\n") ||
      !sheet.WritePng(asset_dir_ + "/" + resource + ".png"))
    return Fail("cannot write atlas " + resource);
  return true;
}

cairo_surface_t* ArtOutput::SheetSurface(const std::string& file) const {
  auto it = sheets_.find(file);
  return it == sheets_.end() ? nullptr : it->second;
}

cairo_surface_t* ArtOutput::AtlasSurface(const std::string& resource) const {
  auto it = atlas_surfaces_.find(resource);
  return it == atlas_surfaces_.end() ? nullptr : it->second;
}

}  // namespace artgen
