// Text baked into images through Pango: Japanese texts in IPA Gothic, English and Spanish ones
// in Open Sans. Sizes are pixel heights of the em.
#pragma once

#include <cairo.h>

#include <string>

#include "tools/artgen/paint.h"

namespace artgen {

struct TextStyle {
  double size = 24;
  Rgb color{0.2, 0.15, 0.3};
  bool bold = true;
  // An outline around the glyphs (0 for none), drawn under the fill.
  double outline = 0;
  Rgb outline_color{1, 1, 1};
};

// The two families texts are set in.
inline constexpr const char* kJapaneseFamily = "IPAGothic";
inline constexpr const char* kLatinFamily = "Open Sans";

// The family Pango picks when asked for family_asked; artgen refuses to run when it is not the
// one asked for, so the pictures never change with whatever fonts happen to be installed.
std::string ResolvedTextFamily(const char* family_asked);

// Width and height in pixels of the text as drawn.
void MeasureText(cairo_t* cr, const std::string& text, const TextStyle& style, double* w,
                 double* h);
// Draws the text centred on (cx, cy); line breaks centre each line.
void DrawTextCentered(cairo_t* cr, const std::string& text, double cx, double cy,
                      const TextStyle& style);
// Lets go of the fonts and the caches of the text and drawing libraries (the next text drawn
// loads them again), so a leak checker sees only what artgen itself holds.
void ReleaseTextFonts();

// The largest size (not above style.size) at which the text fits max_width.
double FitTextSize(cairo_t* cr, const std::string& text, TextStyle style, double max_width);

}  // namespace artgen
