// One picture of everything artgen made, for people to look at: the thirteen forms standing,
// a strip of poses, the foods, the gauges and the screens built from the UI atlas.
#pragma once

#include <string>

#include "tools/artgen/art_output.h"

namespace artgen {

// Writes the sheet as a PNG; false with *error set when it cannot.
bool WriteContactSheet(const ArtOutput& out, const std::string& file, std::string* error);

}  // namespace artgen
