// Full-screen backgrounds, panels and banners of the UI atlas, at 540x960.
#pragma once

#include <cairo.h>

#include <string>

#include "tools/artgen/paint.h"

namespace artgen {

// The day field's picture: its 540x960 design in the middle, with the sky and the meadow going
// on around it so that it fills every screen shape the game supports (4:3 to 19.5:9) at both
// cameras of the field. The game draws the design 6 x 10 units large, the picture 7.8 x 10.4.
inline constexpr int kFieldDesignWidth = 540, kFieldDesignHeight = 960;
inline constexpr int kFieldPictureWidth = 702, kFieldPictureHeight = 998;
// The day field: sky, clouds, hills and a meadow, the design centred in a w x h picture.
void DrawFieldBackground(cairo_t* cr, double w, double h);
// The same field at night, for the ending.
void DrawNightBackground(cairo_t* cr, double w, double h);
// The book's backdrop: a soft pattern of paws and stars.
void DrawBookBackground(cairo_t* cr, double w, double h);
// A paper page with a stitched border.
void DrawBookPage(cairo_t* cr, double w, double h);
// A banner of another app: a small scene, its title and a tag line.
void DrawAppBanner(cairo_t* cr, double w, double h, int app, const std::string& title,
                   const std::string& tag);
// A question card for a dialog.
void DrawQuestion(cairo_t* cr, double w, double h, const std::string& text, Rgb accent);
// A badge with a word (the book's current-form marker).
void DrawBadge(cairo_t* cr, double w, double h, const std::string& word);

}  // namespace artgen
