// Pictures of the ending's effects: speech bubbles (with words per language), light rays.
#pragma once

#include <string>

#include "tools/artgen/sheet.h"

namespace artgen {

inline constexpr const char* kEndingFxFile = "ending_fx.png";

// Adds "exclaim", "bubble" + suffix for "", "_en", "_es", "rays", "rays_dark", "flash" and
// "mote" to the sheet.
void AddEndingPictures(Sheet& sheet);

}  // namespace artgen
