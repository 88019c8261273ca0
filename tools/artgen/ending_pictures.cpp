/*
 * Registers the ending's effect pictures on a sheet, each as a name, a size and a function that
 * paints it with cairo. The bubble is registered once per language with its own word, and the rays
 * twice in different colours, so one painter serves several pictures. The rig code finds them
 * again by name.
 */
#include "tools/artgen/ending_pictures.h"

#include <cmath>

#include "tools/artgen/paint.h"
#include "tools/artgen/text_paint.h"
#include "tools/artgen/ui_pictures.h"

namespace artgen {
namespace {

// Any suffix other than the two tested, including the empty one, gets the Japanese word.
const char* WhoWord(const std::string& suffix) {
  if (suffix == "_en") return "Who...?";
  if (suffix == "_es") return "¿Quién...?";
  return "だれ…？";
}

// The body takes the upper 78% of the height and the tail the rest, so the word is centred on bh /
// 2, not h / 2. At a width of 220 the word is fitted into 180.
void Bubble(cairo_t* cr, double w, double h, const std::string& word) {
  double bh = h * 0.78;
  cairo_new_path(cr);
  RoundedRectPath(cr, 4, 4, w - 8, bh - 8, bh * 0.45);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, w * 0.3, bh - 10);
  cairo_line_to(cr, w * 0.22, h - 4);
  cairo_line_to(cr, w * 0.45, bh - 10);
  cairo_close_path(cr);
  SetColor(cr, {1, 1, 1});
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill_preserve(cr);
  SetColor(cr, {0.4, 0.32, 0.55});
  cairo_set_line_width(cr, 3);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  // Cover the seam between the tail and the body of the bubble.
  cairo_rectangle(cr, w * 0.3 - 1, bh - 14, w * 0.15 - 2, 8);
  SetColor(cr, {1, 1, 1});
  cairo_fill(cr);
  TextStyle ts;
  ts.size = FitTextSize(cr, word, TextStyle{30, {0.3, 0.22, 0.45}, true, 0, {1, 1, 1}}, w - 40);
  ts.color = {0.3, 0.22, 0.45};
  DrawTextCentered(cr, word, w / 2, bh / 2, ts);
}

// Twelve wedges, 30 degrees apart and about 12.6 degrees wide. Each fades from 0.55 opacity at the
// centre to nothing at the rim, so no hard edge shows when the picture turns.
void Rays(cairo_t* cr, double s, Rgb c) {
  double cx = s / 2, cy = s / 2, r = s / 2;
  for (int i = 0; i < 12; ++i) {
    double a = i * M_PI / 6;
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, r, a - 0.11, a + 0.11);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
}

}  // namespace

void AddEndingPictures(Sheet& sheet) {
  sheet.Add("exclaim", 64, 84, [](cairo_t* cr) {
    EllipsePath(cr, 32, 38, 28, 34);
    ShadeAndOutline(cr, {1.0, 0.86, 0.35});
    RoundedRectPath(cr, 27, 14, 10, 34, 5);
    SetColor(cr, {0.45, 0.25, 0.1});
    cairo_fill(cr);
    EllipsePath(cr, 32, 58, 6, 6);
    cairo_fill(cr);
  });
  for (const char* s : kLanguageSuffixes) {
    std::string suffix = s;
    // The suffix is captured by value because the local string ends with each pass of the loop,
    // while the sheet may call the painter later.
    sheet.Add("bubble" + suffix, 220, 96,
              [suffix](cairo_t* cr) { Bubble(cr, 220, 96, WhoWord(suffix)); });
  }
  sheet.Add("rays", 256, 256, [](cairo_t* cr) { Rays(cr, 256, {1.0, 0.95, 0.7}); });
  sheet.Add("rays_dark", 256, 256, [](cairo_t* cr) { Rays(cr, 256, {0.75, 0.45, 1.0}); });
  sheet.Add("flash", 128, 128, [](cairo_t* cr) { Glow(cr, 64, 64, 64, {1, 1, 1}, 1.0); });
  sheet.Add("mote", 24, 24, [](cairo_t* cr) { Glow(cr, 12, 12, 12, {1, 1, 0.85}, 1.0); });
}

}  // namespace artgen
