// The animation sets of the main creature's forms (g_N_*), and the foods' own poses, which
// share form 1's sheet.
#pragma once

#include "tools/artgen/art_output.h"

namespace artgen {

// Draws form n's sheet and writes every animation its set carries. False with *error set on
// a fault.
bool MakeCreatureSet(int n, ArtOutput& out, std::string* error);

}  // namespace artgen
