// The animations and atlas around the creatures: the ending's poses and final forms, the
// gauges and animated buttons, and the UI atlas of every screen.
#pragma once

#include <string>

#include "tools/artgen/art_output.h"

namespace artgen {

// ending_1..3 (with language variants where they carry words) and ending_A/B_1..3.
bool MakeEndingAnims(ArtOutput& out, std::string* error);
// The experience gauge (300 frames), the book's collection gauge (101 frames, per language),
// the info button and the update notice.
bool MakeGaugeAnims(ArtOutput& out, std::string* error);
// The UI atlas "ui/main" with every sprite the screens name.
bool MakeUiAtlas(ArtOutput& out, std::string* error);

}  // namespace artgen
