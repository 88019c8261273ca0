/*
 * Paints the buttons, word plates, ribbon, bar and symbols of the screens as cairo shapes.
 * DrawSymbol sends a Symbol to its painter on a separate layer, and the button painters call it on
 * top of their faces; words are first sized by FitTextSize and then centred. The symbol painters
 * place their points around a centre x, y as fractions of s, so a symbol scales with its button.
 * Painters change the context's colour and line settings as they go, so each sets what it needs
 * before painting. AddInEveryLanguage turns one painter into a sprite per language.
 */
#include "tools/artgen/ui_pictures.h"

#include <cmath>

namespace artgen {
namespace {

// Uses up the current path, so the next shape starts afresh. The round caps reach w / 2 past the
// ends of an open line.
void Stroke(cairo_t* cr, Rgb c, double w) {
  SetColor(cr, c);
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Also uses up the current path.
void Fill(cairo_t* cr, Rgb c) {
  SetColor(cr, c);
  cairo_fill(cr);
}

// A small box from -0.45 s to -0.25 s whose cone widens to 0.38 s above and below at x, so x is
// the right edge of the shape and not its middle.
void Speaker(cairo_t* cr, double x, double y, double s, Rgb c) {
  cairo_new_path(cr);
  cairo_move_to(cr, x - s * 0.45, y - s * 0.15);
  cairo_line_to(cr, x - s * 0.25, y - s * 0.15);
  cairo_line_to(cr, x, y - s * 0.38);
  cairo_line_to(cr, x, y + s * 0.38);
  cairo_line_to(cr, x - s * 0.25, y + s * 0.15);
  cairo_line_to(cr, x - s * 0.45, y + s * 0.15);
  cairo_close_path(cr);
  Fill(cr, c);
}

// Filled symbols have no use for lw, but take it so that the calls in DrawSymbol stay alike.
void SymbolBook(cairo_t* cr, double x, double y, double s, Rgb c, double lw) {
  (void)lw;
  // side mirrors the page about x; both halves run along the same spine, so they join without a
  // gap.
  for (double side : {-1.0, 1.0}) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, y - s * 0.25);
    cairo_curve_to(cr, x + side * s * 0.2, y - s * 0.38, x + side * s * 0.35, y - s * 0.36,
                   x + side * s * 0.45, y - s * 0.3);
    cairo_line_to(cr, x + side * s * 0.45, y + s * 0.32);
    cairo_curve_to(cr, x + side * s * 0.35, y + s * 0.26, x + side * s * 0.2, y + s * 0.26, x,
                   y + s * 0.38);
    cairo_close_path(cr);
    Fill(cr, c);
  }
}

void SymbolShare(cairo_t* cr, double x, double y, double s, Rgb c, double lw) {
  cairo_new_path(cr);
  // The tray is left open at the top between -0.22 s and 0.22 s, where the arrow's shaft passes
  // through.
  cairo_move_to(cr, x - s * 0.22, y - s * 0.05);
  cairo_line_to(cr, x - s * 0.38, y - s * 0.05);
  cairo_line_to(cr, x - s * 0.38, y + s * 0.4);
  cairo_line_to(cr, x + s * 0.38, y + s * 0.4);
  cairo_line_to(cr, x + s * 0.38, y - s * 0.05);
  cairo_line_to(cr, x + s * 0.22, y - s * 0.05);
  Stroke(cr, c, lw);
  // The stroke above cleared the path, so this starts a new line and does not join the tray.
  cairo_move_to(cr, x, y + s * 0.15);
  cairo_line_to(cr, x, y - s * 0.42);
  Stroke(cr, c, lw);
  cairo_move_to(cr, x - s * 0.18, y - s * 0.24);
  cairo_line_to(cr, x, y - s * 0.42);
  cairo_line_to(cr, x + s * 0.18, y - s * 0.24);
  Stroke(cr, c, lw);
}

void SymbolCamera(cairo_t* cr, double x, double y, double s, Rgb c, double lw) {
  (void)lw;
  RoundedRectPath(cr, x - s * 0.45, y - s * 0.25, s * 0.9, s * 0.6, s * 0.12);
  Fill(cr, c);
  RoundedRectPath(cr, x - s * 0.18, y - s * 0.38, s * 0.36, s * 0.2, s * 0.05);
  Fill(cr, c);
  EllipsePath(cr, x, y + s * 0.05, s * 0.2, s * 0.2);
  // CLEAR erases to transparent, and needs the layer DrawSymbol sets up: straight on a button it
  // would cut through the face as well. The hole has radius 0.2 s and the disc put back 0.12 s,
  // which leaves a clear ring 0.08 s wide.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_fill(cr);
  // Without this the inner disc would erase instead of paint.
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  EllipsePath(cr, x, y + s * 0.05, s * 0.12, s * 0.12);
  Fill(cr, c);
}

void SymbolStar(cairo_t* cr, double x, double y, double s, Rgb c, double lw) {
  (void)lw;
  StarPath(cr, x, y + s * 0.03, s * 0.46, s * 0.2);
  Fill(cr, c);
}

void SymbolVideo(cairo_t* cr, double x, double y, double s, Rgb c, double lw) {
  (void)lw;
  RoundedRectPath(cr, x - s * 0.42, y - s * 0.3, s * 0.84, s * 0.6, s * 0.12);
  Fill(cr, c);
  cairo_new_path(cr);
  cairo_move_to(cr, x - s * 0.1, y - s * 0.16);
  cairo_line_to(cr, x + s * 0.18, y);
  cairo_line_to(cr, x - s * 0.1, y + s * 0.16);
  cairo_close_path(cr);
  // Nothing follows the cut-out, so the operator stays at CLEAR; ending the group in DrawSymbol
  // brings back the earlier state.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_fill(cr);
}

void SymbolRetry(cairo_t* cr, double x, double y, double s, Rgb c, double lw) {
  cairo_new_path(cr);
  // cairo's angles grow clockwise on the screen. The arc runs from -63 to 261 degrees, 324 in all,
  // and leaves a gap of 36 degrees at the top.
  cairo_arc(cr, x, y, s * 0.32, -M_PI * 0.35, M_PI * 1.45);
  Stroke(cr, c, lw * 1.2);
  cairo_new_path(cr);
  // The head sits over the start of the arc, which lies near (0.15 s, -0.29 s), and points to the
  // right.
  cairo_move_to(cr, x + s * 0.1, y - s * 0.46);
  cairo_line_to(cr, x + s * 0.34, y - s * 0.3);
  cairo_line_to(cr, x + s * 0.08, y - s * 0.14);
  cairo_close_path(cr);
  Fill(cr, c);
}

void SymbolSpeaker(cairo_t* cr, double x, double y, double s, Rgb c, double lw, Symbol sym) {
  // Moved left so that the cone ends at -0.05 s and leaves the right side to the waves or the
  // cross, which starts at 0.1 s.
  Speaker(cr, x - s * 0.05, y, s, c);
  if (sym == Symbol::SoundOn) {
    for (double r : {0.18, 0.34}) {
      cairo_new_path(cr);
      // Each wave opens 0.8 radians, about 46 degrees, to either side of straight right.
      cairo_arc(cr, x + s * 0.02, y, s * r, -0.8, 0.8);
      Stroke(cr, c, lw * 0.8);
    }
  } else {
    cairo_new_path(cr);
    cairo_move_to(cr, x + s * 0.1, y - s * 0.15);
    cairo_line_to(cr, x + s * 0.4, y + s * 0.15);
    // A second move_to starts another line in the same path, so one stroke draws both arms of the
    // cross.
    cairo_move_to(cr, x + s * 0.4, y - s * 0.15);
    cairo_line_to(cr, x + s * 0.1, y + s * 0.15);
    Stroke(cr, c, lw * 0.9);
  }
}

void SymbolBack(cairo_t* cr, double x, double y, double s, Rgb c, double lw) {
  cairo_new_path(cr);
  // The shaft starts inside the arrowhead, which spans -0.42 s to -0.18 s, so the two parts join
  // without a gap.
  cairo_move_to(cr, x - s * 0.3, y - s * 0.1);
  cairo_line_to(cr, x + s * 0.12, y - s * 0.1);
  cairo_curve_to(cr, x + s * 0.45, y - s * 0.1, x + s * 0.45, y + s * 0.35, x + s * 0.12,
                 y + s * 0.35);
  cairo_line_to(cr, x - s * 0.1, y + s * 0.35);
  Stroke(cr, c, lw * 1.1);
  cairo_new_path(cr);
  cairo_move_to(cr, x - s * 0.42, y - s * 0.1);
  cairo_line_to(cr, x - s * 0.18, y - s * 0.32);
  cairo_line_to(cr, x - s * 0.18, y + s * 0.12);
  cairo_close_path(cr);
  Fill(cr, c);
}

void SymbolArrow(cairo_t* cr, double x, double y, double s, Rgb c, double lw, Symbol sym) {
  // d mirrors the chevron: for Left the tip falls at x - 0.2 s, for any other symbol at x + 0.2 s.
  double d = sym == Symbol::Left ? -1 : 1;
  cairo_new_path(cr);
  cairo_move_to(cr, x - d * s * 0.12, y - s * 0.32);
  cairo_line_to(cr, x + d * s * 0.2, y);
  cairo_line_to(cr, x - d * s * 0.12, y + s * 0.32);
  Stroke(cr, c, lw * 1.5);
}

// A ring, the Japanese mark for yes, and not a tick.
void SymbolYes(cairo_t* cr, double x, double y, double s, Rgb c, double lw) {
  cairo_new_path(cr);
  cairo_arc(cr, x, y, s * 0.32, 0, 2 * M_PI);
  Stroke(cr, c, lw * 1.3);
}

void SymbolNo(cairo_t* cr, double x, double y, double s, Rgb c, double lw) {
  cairo_new_path(cr);
  cairo_move_to(cr, x - s * 0.28, y - s * 0.28);
  cairo_line_to(cr, x + s * 0.28, y + s * 0.28);
  // Starts the second arm; with line_to the two arms would be joined by an edge.
  cairo_move_to(cr, x + s * 0.28, y - s * 0.28);
  cairo_line_to(cr, x - s * 0.28, y + s * 0.28);
  Stroke(cr, c, lw * 1.3);
}

void SymbolReview(cairo_t* cr, double x, double y, double s, Rgb c, double lw) {
  (void)lw;
  HeartPath(cr, x, y + s * 0.05, s * 0.85);
  Fill(cr, c);
}

void SymbolInfo(cairo_t* cr, double x, double y, double s, Rgb c, double lw) {
  (void)lw;
  EllipsePath(cr, x, y - s * 0.28, s * 0.08, s * 0.08);
  Fill(cr, c);
  // The stem begins at -0.12 s and the dot ends at -0.2 s, so 0.08 s of space keeps them apart.
  RoundedRectPath(cr, x - s * 0.07, y - s * 0.12, s * 0.14, s * 0.48, s * 0.05);
  Fill(cr, c);
}

void SymbolApps(cairo_t* cr, double x, double y, double s, Rgb c, double lw) {
  (void)lw;
  for (int i = 0; i < 4; ++i) {
    // i % 2 is the column and i / 2 the row. Tiles of 0.32 s at a step of 0.4 s leave gaps of 0.08
    // s, and the block spans -0.36 s to 0.36 s: tile 3 starts at 0.04 s on both axes and ends at
    // 0.36 s.
    RoundedRectPath(cr, x - s * 0.36 + (i % 2) * s * 0.4, y - s * 0.36 + (i / 2) * s * 0.4,
                    s * 0.32, s * 0.32, s * 0.08);
    Fill(cr, c);
  }
}

void SymbolEvent(cairo_t* cr, double x, double y, double s, Rgb c, double lw) {
  cairo_new_path(cr);
  cairo_move_to(cr, x - s * 0.3, y + s * 0.42);
  cairo_line_to(cr, x - s * 0.3, y - s * 0.4);
  Stroke(cr, c, lw);
  cairo_new_path(cr);
  // The cloth starts at -0.28 s, within the thickness of the pole drawn at -0.3 s, so no seam
  // shows.
  cairo_move_to(cr, x - s * 0.28, y - s * 0.4);
  cairo_curve_to(cr, x, y - s * 0.5, x + s * 0.1, y - s * 0.25, x + s * 0.4, y - s * 0.35);
  cairo_line_to(cr, x + s * 0.4, y + s * 0.05);
  cairo_curve_to(cr, x + s * 0.1, y + s * 0.15, x, y - s * 0.1, x - s * 0.28, y);
  cairo_close_path(cr);
  Fill(cr, c);
}

void SymbolGames(cairo_t* cr, double x, double y, double s, Rgb c, double lw) {
  (void)lw;
  RoundedRectPath(cr, x - s * 0.45, y - s * 0.22, s * 0.9, s * 0.46, s * 0.2);
  Fill(cr, c);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cr, x - s * 0.32, y - s * 0.03, s * 0.2, s * 0.07);
  // Both bars of the plus are in one path. They run the same way round, so under cairo's default
  // winding rule the overlap in the middle is cut out too.
  cairo_rectangle(cr, x - s * 0.255, y - s * 0.1, s * 0.07, s * 0.2);
  cairo_fill(cr);
  EllipsePath(cr, x + s * 0.2, y - s * 0.05, s * 0.05, s * 0.05);
  cairo_fill(cr);
  EllipsePath(cr, x + s * 0.3, y + s * 0.05, s * 0.05, s * 0.05);
  cairo_fill(cr);
}

void SymbolShield(cairo_t* cr, double x, double y, double s, Rgb c, double lw) {
  (void)lw;
  cairo_new_path(cr);
  cairo_move_to(cr, x, y - s * 0.42);
  cairo_curve_to(cr, x + s * 0.2, y - s * 0.3, x + s * 0.3, y - s * 0.32, x + s * 0.38,
                 y - s * 0.32);
  cairo_curve_to(cr, x + s * 0.38, y + s * 0.1, x + s * 0.2, y + s * 0.3, x, y + s * 0.42);
  // The left side repeats the right one mirrored, going back up to the starting point; change a
  // point on one side and its twin must follow.
  cairo_curve_to(cr, x - s * 0.2, y + s * 0.3, x - s * 0.38, y + s * 0.1, x - s * 0.38,
                 y - s * 0.32);
  cairo_curve_to(cr, x - s * 0.3, y - s * 0.32, x - s * 0.2, y - s * 0.3, x, y - s * 0.42);
  cairo_close_path(cr);
  Fill(cr, c);
}

void SymbolCrown(cairo_t* cr, double x, double y, double s, Rgb c, double lw) {
  (void)lw;
  cairo_new_path(cr);
  cairo_move_to(cr, x - s * 0.4, y + s * 0.3);
  cairo_line_to(cr, x - s * 0.42, y - s * 0.25);
  // The valleys between the three points lie at the centre height y.
  cairo_line_to(cr, x - s * 0.15, y);
  cairo_line_to(cr, x, y - s * 0.38);
  cairo_line_to(cr, x + s * 0.15, y);
  cairo_line_to(cr, x + s * 0.42, y - s * 0.25);
  cairo_line_to(cr, x + s * 0.4, y + s * 0.3);
  cairo_close_path(cr);
  Fill(cr, c);
}

}  // namespace

void DrawSymbol(cairo_t* cr, Symbol sym, double x, double y, double s, Rgb c) {
  // Line width is a tenth of the size but at least 3: s = 58.24 gives 5.824, and any s below 30
  // gives 3.
  const double lw = std::max(3.0, s * 0.1);
  // Symbols punch holes in themselves (a lens, a play arrow): draw them on their own layer.
  cairo_save(cr);
  cairo_push_group(cr);
  // There is no default: a Symbol without a case here leaves the layer empty and draws nothing.
  switch (sym) {
    case Symbol::Book:
      SymbolBook(cr, x, y, s, c, lw);
      break;
    case Symbol::Share:
      SymbolShare(cr, x, y, s, c, lw);
      break;
    case Symbol::Camera:
      SymbolCamera(cr, x, y, s, c, lw);
      break;
    case Symbol::Star:
      SymbolStar(cr, x, y, s, c, lw);
      break;
    case Symbol::Video:
      SymbolVideo(cr, x, y, s, c, lw);
      break;
    case Symbol::Retry:
      SymbolRetry(cr, x, y, s, c, lw);
      break;
    case Symbol::SoundOn:
    case Symbol::SoundOff:
      SymbolSpeaker(cr, x, y, s, c, lw, sym);
      break;
    case Symbol::Back:
      SymbolBack(cr, x, y, s, c, lw);
      break;
    case Symbol::Left:
    case Symbol::Right:
      SymbolArrow(cr, x, y, s, c, lw, sym);
      break;
    case Symbol::Yes:
      SymbolYes(cr, x, y, s, c, lw);
      break;
    case Symbol::No:
      SymbolNo(cr, x, y, s, c, lw);
      break;
    case Symbol::Review:
      SymbolReview(cr, x, y, s, c, lw);
      break;
    case Symbol::Info:
      SymbolInfo(cr, x, y, s, c, lw);
      break;
    case Symbol::Apps:
      SymbolApps(cr, x, y, s, c, lw);
      break;
    case Symbol::Event:
      SymbolEvent(cr, x, y, s, c, lw);
      break;
    case Symbol::Games:
      SymbolGames(cr, x, y, s, c, lw);
      break;
    case Symbol::Shield:
      SymbolShield(cr, x, y, s, c, lw);
      break;
    case Symbol::Crown:
      SymbolCrown(cr, x, y, s, c, lw);
      break;
  }
  // The finished layer becomes the source and is painted over what is already there, holes
  // included, so the button face shows through them. The restore afterwards gives the caller back
  // its own source and operator.
  cairo_pop_group_to_source(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
  cairo_restore(cr);
}

void DrawRoundButton(cairo_t* cr, double d, Rgb base, Symbol s) {
  // The margin of 4 makes room for the lip, which is 3 lower. With d = 112, r is 52: the lip ends
  // at 111 and the face at 107, so 4 pixels of lip show below.
  double r = d / 2 - 4;
  // A darker lip under the face gives it depth.
  EllipsePath(cr, d / 2, d / 2 + 3, r, r);
  SetColor(cr, Darker(base, 0.35));
  cairo_fill(cr);
  EllipsePath(cr, d / 2, d / 2, r, r - 1);
  ShadeAndOutline(cr, base, 3);
  EllipsePath(cr, d / 2, d / 2, r - 6, r - 7);
  SetColor(cr, {1, 1, 1}, 0.35);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // The symbol is drawn twice: first in the outline colour, 1.5 right and 2 down, then in white on
  // top, which leaves a shadow at its edge.
  DrawSymbol(cr, s, d / 2 + 1.5, d / 2 + 2, d * 0.52, OutlineOf(base));
  DrawSymbol(cr, s, d / 2, d / 2, d * 0.52, {1, 1, 1});
  Highlight(cr, d * 0.34, d * 0.26, d * 0.14, d * 0.07, 0.6);
}

void DrawTabButton(cairo_t* cr, double w, double h, Rgb base, Symbol s) {
  double r = w * 0.36;
  // Lip and face have the same size, 3 pixels apart. For a height of 120 the lip spans 7 to 117
  // and the face 4 to 114.
  RoundedRectPath(cr, 4, 7, w - 8, h - 10, r);
  SetColor(cr, Darker(base, 0.35));
  cairo_fill(cr);
  RoundedRectPath(cr, 4, 4, w - 8, h - 10, r);
  ShadeAndOutline(cr, base, 3);
  DrawSymbol(cr, s, w / 2 + 1.5, h / 2 - 1, w * 0.62, OutlineOf(base));
  // Must follow the shadow copy, which lies 1.5 to the right and 2 below, or that would cover the
  // white symbol.
  DrawSymbol(cr, s, w / 2, h / 2 - 3, w * 0.62, {1, 1, 1});
  Highlight(cr, w * 0.32, h * 0.2, w * 0.14, h * 0.06, 0.6);
}

void DrawPillButton(cairo_t* cr, double w, double h, Rgb base, Symbol s, const std::string& word) {
  double r = h / 2 - 4;
  RoundedRectPath(cr, 4, 7, w - 8, h - 10, r);
  SetColor(cr, Darker(base, 0.35));
  cairo_fill(cr);
  RoundedRectPath(cr, 4, 4, w - 8, h - 10, r);
  ShadeAndOutline(cr, base, 3);
  // A faint white sheen on the upper part of the face, painted before the symbol and the word so
  // that it does not dull them.
  RoundedRectPath(cr, 10, 9, w - 20, (h - 10) * 0.42, r * 0.6);
  SetColor(cr, {1, 1, 1}, 0.22);
  cairo_fill(cr);
  double icon = h * 0.48;
  // For a 216 by 116 button the icon is 55.68 wide and centred at 58, so it ends at 85.84, and the
  // room for the word starts at 90.48.
  double text_left = h * 0.78;
  DrawSymbol(cr, s, h * 0.5, h / 2 - 1, icon, {1, 1, 1});
  TextStyle ts;
  ts.color = {1, 1, 1};
  ts.outline = 2.5;
  ts.outline_color = OutlineOf(base);
  // The word starts at 0.36 of the height and shrinks until it fits: 216 - 90.48 - 34.8 = 90.72
  // pixels in that example. The fit does not count the outline, which takes its 2.5 on either side
  // from the margin.
  ts.size = FitTextSize(cr, word, TextStyle{h * 0.36, {1, 1, 1}, true, 2.5, OutlineOf(base)},
                        w - text_left - h * 0.3);
  DrawTextCentered(cr, word, (text_left + w - h * 0.25) / 2, h / 2 - 1, ts);
}

void DrawWordPlate(cairo_t* cr, double cx, double cy, double w, double h, const std::string& word,
                   Rgb base) {
  // A radius of half the height makes the ends half circles.
  RoundedRectPath(cr, cx - w / 2, cy - h / 2, w, h, h / 2);
  SetColor(cr, {1, 1, 1});
  cairo_fill_preserve(cr);
  SetColor(cr, OutlineOf(base));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  TextStyle ts;
  ts.color = Darker(base, 0.55);
  // Only the size is taken from the fit; the style passed in is a throwaway. The 10 pixels held
  // back keep the word off the rounded ends.
  ts.size = FitTextSize(cr, word, TextStyle{h * 0.68, ts.color, true, 0, {1, 1, 1}}, w - 10);
  DrawTextCentered(cr, word, cx, cy, ts);
}

void DrawRibbon(cairo_t* cr, double w, double h, Rgb base, const std::string& word) {
  double tail = h * 0.45;
  for (double side : {-1.0, 1.0}) {
    // The outer edge of the tail, 4 in from the side. Multiplying by -side then always moves
    // towards the middle, so one set of points serves both tails.
    double x0 = side < 0 ? 4 : w - 4;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, h * 0.3);
    cairo_line_to(cr, x0 - side * tail * 1.4, h * 0.3);
    cairo_line_to(cr, x0 - side * tail * 0.9, h * 0.62);
    cairo_line_to(cr, x0 - side * tail * 1.4, h - 4);
    cairo_line_to(cr, x0, h - 4);
    cairo_close_path(cr);
    ShadeAndOutline(cr, Darker(base, 0.2));
  }
  // Painted after the tails to cover their inner ends: at h = 84 the left tail runs from 4 to
  // 56.92, while the band starts at 37.8.
  RoundedRectPath(cr, tail, 4, w - 2 * tail, h * 0.78, 10);
  ShadeAndOutline(cr, base);
  TextStyle ts;
  ts.color = {1, 1, 1};
  ts.outline = 2.5;
  ts.outline_color = OutlineOf(base);
  ts.size = FitTextSize(cr, word, TextStyle{h * 0.4, ts.color, true, 2.5, OutlineOf(base)},
                        w - 2 * tail - 20);
  // The band starts at 4 and is 0.78 h high, so its middle, and not the middle of the sprite, is
  // at 4 + 0.39 h.
  DrawTextCentered(cr, word, w / 2, 4 + h * 0.39, ts);
}

void DrawBarFrame(cairo_t* cr, double w, double h) {
  // The same shape as the frame but 2 pixels lower, so a soft shadow shows along the lower edge.
  RoundedRectPath(cr, 3, 5, w - 6, h - 6, (h - 6) / 2);
  SetColor(cr, {0.25, 0.2, 0.4}, 0.35);
  cairo_fill(cr);
  RoundedRectPath(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
  SetColor(cr, {1, 1, 1});
  cairo_fill_preserve(cr);
  SetColor(cr, {0.42, 0.33, 0.55});
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The trough lies 6 pixels inside the frame's edge. The outline's inner half takes 1.5 of them,
  // which leaves a white rim of 4.5.
  RoundedRectPath(cr, 9, 9, w - 18, h - 18, (h - 18) / 2);
  SetColor(cr, {0.9, 0.88, 0.96});
  cairo_fill(cr);
}

// Fills the whole box with square corners, running from a at the left to b at the right.
void DrawBarFill(cairo_t* cr, double w, double h, Rgb a, Rgb b) {
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  // The context holds its own reference to the pattern; this gives up the one from creating it,
  // which would leak otherwise.
  cairo_pattern_destroy(g);
  // A light band from 12% to 40% of the height and a dark one over the lowest 20% make the flat
  // fill look rounded.
  cairo_rectangle(cr, 0, h * 0.12, w, h * 0.28);
  SetColor(cr, {1, 1, 1}, 0.45);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, h * 0.8, w, h * 0.2);
  SetColor(cr, {0, 0, 0}, 0.08);
  cairo_fill(cr);
}

// Adds one sprite per suffix, all of the same size. lang picks the suffix here and is passed to
// draw, which picks the word by it, so the tables of words must keep the order of
// kLanguageSuffixes. The inner callback holds copies of draw and lang and so does not depend on
// this call's variables.
void AddInEveryLanguage(Sheet& sheet, const std::string& base, int w, int h,
                        const std::function<void(cairo_t*, std::size_t lang)>& draw) {
  for (std::size_t lang = 0; lang < std::size(kLanguageSuffixes); ++lang)
    sheet.Add(base + kLanguageSuffixes[lang], w, h, [draw, lang](cairo_t* cr) { draw(cr, lang); });
}

}  // namespace artgen
