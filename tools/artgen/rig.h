// A creature's rig: its parts in tree order with their rest pose (position relative to the
// parent, drawing priority, mirroring), the roles that motions address them by, and the sheet
// their pictures live on.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/artgen/anim_doc.h"
#include "tools/artgen/sheet.h"

namespace artgen {

struct RigPart {
  PartDoc doc;          // name, type, parent, picture and origin; no keys
  std::string picture;  // the sheet picture it shows (Normal parts)
  int x = 0, y = 0;     // rest position relative to the parent, pixels, y down
  int prio = 0;
  bool visible = true;
  bool mirrored = false;  // drawn flipped (the right of a left/right pair)
  int cell_stride = 0;    // pixels between the cells of a picture strip (IMGY steps)
};

class Rig {
 public:
  explicit Rig(std::string image_file) { images_.push_back(std::move(image_file)); }

  // Adds another image (a sheet of effects); parts pick it by doc.image.
  int AddImage(std::string image_file);

  // Adds a part under the part playing `parent_role` ("" for the root itself) and gives it
  // a role name; returns its index.
  int Add(const std::string& role, const std::string& type, const std::string& parent_role,
          RigPart part);
  bool Has(const std::string& role) const { return roles_.count(role) != 0; }
  int Index(const std::string& role) const;  // -1 when absent
  const std::vector<RigPart>& parts() const { return parts_; }
  std::vector<RigPart>& parts() { return parts_; }
  const std::vector<std::string>& images() const { return images_; }
  RigPart& part(const std::string& role) {
    return parts_.at(static_cast<std::size_t>(Index(role)));
  }

  // Fills the picture rectangle of every part on image `image` from that image's packed
  // sheet; false when a picture is missing.
  bool PlacePictures(const Sheet& sheet, std::string* error, int image = 0);

 private:
  std::vector<std::string> images_;
  std::vector<RigPart> parts_;
  std::map<std::string, int> roles_;
};

}  // namespace artgen
