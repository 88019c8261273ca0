// Draws one frame of an authoring document with Cairo, for the contact sheet: the part tree
// composed as the runtime does (position, rotation, scale and mirroring down the tree,
// priorities, opacity, picture cells), without colour blends.
#pragma once

#include <cairo.h>

#include <vector>

#include "tools/artgen/anim_doc.h"

namespace artgen {

// images: the document's images in order. The sprite's origin lands on (x, y), scaled.
void DrawAnimFrame(cairo_t* cr, const AnimDoc& doc, const std::vector<cairo_surface_t*>& images,
                   double frame, double x, double y, double scale);

}  // namespace artgen
