// Pictures shared by the UI atlas and the animated UI pieces: round buttons, bars, ribbons
// and the little symbols the icons carry.
#pragma once

#include <cairo.h>

#include <array>
#include <functional>
#include <string>

#include "tools/artgen/paint.h"
#include "tools/artgen/sheet.h"
#include "tools/artgen/text_paint.h"

namespace artgen {

// The three languages of baked words: "" Japanese, "_en" English, "_es" Spanish.
inline constexpr const char* kLanguageSuffixes[] = {"", "_en", "_es"};
// A word (or a few lines) in the three languages, in the order of kLanguageSuffixes.
using Words = std::array<const char*, 3>;

// Adds one picture of w x h per language, named base + the language's suffix, drawn by draw
// with the language's index into a Words table: a picture with words has a variant in every
// language.
void AddInEveryLanguage(Sheet& sheet, const std::string& base, int w, int h,
                        const std::function<void(cairo_t*, std::size_t lang)>& draw);

enum class Symbol {
  Book,
  Share,
  Camera,
  Star,
  Video,
  Retry,
  SoundOn,
  SoundOff,
  Back,
  Left,
  Right,
  Yes,
  No,
  Review,
  Info,
  Apps,
  Event,
  Games,
  Shield,
  Crown
};

// A symbol drawn in a box of `size` centred on (cx, cy).
void DrawSymbol(cairo_t* cr, Symbol s, double cx, double cy, double size, Rgb color);
// A round glossy button face with a symbol, filling (0, 0) - (d, d).
void DrawRoundButton(cairo_t* cr, double d, Rgb base, Symbol s);
// A tall rounded tab with a symbol (page arrows), filling (0, 0) - (w, h).
void DrawTabButton(cairo_t* cr, double w, double h, Rgb base, Symbol s);
// A pill button with a symbol on the left and a word, filling (0, 0) - (w, h).
void DrawPillButton(cairo_t* cr, double w, double h, Rgb base, Symbol s, const std::string& word);
// A small word plate under an icon.
void DrawWordPlate(cairo_t* cr, double cx, double cy, double w, double h, const std::string& word,
                   Rgb base);
// A ribbon banner with a word, filling (0, 0) - (w, h).
void DrawRibbon(cairo_t* cr, double w, double h, Rgb base, const std::string& word);
// A rounded bar: the frame of a gauge.
void DrawBarFrame(cairo_t* cr, double w, double h);
void DrawBarFill(cairo_t* cr, double w, double h, Rgb a, Rgb b);

}  // namespace artgen
