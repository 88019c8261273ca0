/*
 * Keeps the parts in one array where an index is a part's identity, with a map from role name to
 * index for lookups and parent links. Parents are added before their children, and a sheet is
 * packed before PlacePictures copies its rectangles into the parts.
 */
#include "tools/artgen/rig.h"

namespace artgen {

int Rig::Add(const std::string& role, const std::string& type, const std::string& parent_role,
             RigPart part) {
  part.doc.name = role;
  part.doc.type = type;
  // An unknown parent role gives -1 too, the same value a root gets.
  part.doc.parent = parent_role.empty() ? -1 : Index(parent_role);
  parts_.push_back(std::move(part));
  int index = static_cast<int>(parts_.size()) - 1;
  roles_[role] = index;
  return index;
}

int Rig::Index(const std::string& role) const {
  auto it = roles_.find(role);
  return it == roles_.end() ? -1 : it->second;
}

int Rig::AddImage(std::string image_file) {
  images_.push_back(std::move(image_file));
  return static_cast<int>(images_.size()) - 1;
}

bool Rig::PlacePictures(const Sheet& sheet, std::string* error, int image) {
  for (RigPart& p : parts_) {
    if (p.doc.type != "Normal" || p.doc.image != image) continue;
    const PixelRect* r = sheet.Find(p.picture);
    if (!r) {
      *error = "part \"" + p.doc.name + "\" shows picture \"" + p.picture + "\", not on the sheet";
      return false;
    }
    // With cell_stride 40, a 40 by 120 strip yields a 40 by 40 rectangle.
    PixelRect cell = *r;
    // A strip of cells shows its first cell; IMGY keys step through the others.
    if (p.cell_stride > 0) cell.h = p.cell_stride;
    p.doc.pic = cell;
  }
  return true;
}

}  // namespace artgen
