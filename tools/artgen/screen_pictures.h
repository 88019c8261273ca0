// Full-screen backgrounds, panels and banners of the UI atlas, at 540x960.
#pragma once

#include <cairo.h>

#include <string>

#include "tools/artgen/paint.h"

namespace artgen {

// The day field: sky, clouds, hills and a meadow.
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
