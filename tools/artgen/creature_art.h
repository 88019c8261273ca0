// Draws a form's pictures onto its sheet and builds the rig that places them: shadow, feet,
// body, eyes and mouth strips, cheeks, arms, the form's features, and the glow and sparkles
// that the transformation and the ending light up.
#pragma once

#include <string>

#include "tools/artgen/forms.h"
#include "tools/artgen/rig.h"
#include "tools/artgen/sheet.h"

namespace artgen {

// Cells of the eye strip and the mouth strip, in order.
enum EyeCell { kEyeOpen = 0, kEyeClosed, kEyeHappy, kEyeFierce, kEyeDizzy, kEyeCells };
enum MouthCell { kMouthSmile = 0, kMouthOpen, kMouthGrin, kMouthPout, kMouthWobble, kMouthCells };

struct CreatureGeometry {
  double ground = 0;  // y of the ground below the body centre (the origin), pixels, y down
  double width = 0;   // body width
  double height = 0;  // body height
};

// Adds the form's pictures to the sheet (not packed yet) and returns its rig; the rig's
// pictures are placed after the sheet is packed (Rig::PlacePictures).
Rig BuildCreatureRig(const FormStyle& form, const std::string& image_file, Sheet& sheet,
                     CreatureGeometry* geometry);

}  // namespace artgen
