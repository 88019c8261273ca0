/*
 * Paints the backgrounds and cards of the screens straight into a caller's Cairo context, at the
 * size passed in. Every picture is built back to front, so the order of the calls decides what
 * hides what: hills cover the end of the sky, and the ground covers the flat bottoms of the hills.
 * Plants and stars take their places from a hash of their index, which keeps the output identical
 * between runs. Text is fitted to the width left for it before it is drawn.
 */
#include "tools/artgen/screen_pictures.h"

#include <algorithm>
#include <cmath>

#include "tools/artgen/text_paint.h"

namespace artgen {
namespace {

void VerticalGradient(cairo_t* cr, double w, double y0, double y1, Rgb a, Rgb b) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
  cairo_rectangle(cr, 0, y0, w, y1 - y0);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// The box x0..x1 by y0..y1 filled with a gradient from a at g0 to b at g1 (padded past them).
void Band(cairo_t* cr, double x0, double x1, double y0, double y1, double g0, double g1, Rgb a,
          Rgb b) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, g0, 0, g1);
  // The sky box starts above g0 and the meadow box runs below g1 on a tall picture; padding fills
  // those strips with the end colours.
  cairo_pattern_set_extend(g, CAIRO_EXTEND_PAD);
  cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void Cloud(cairo_t* cr, double x, double y, double s, double alpha) {
  // Each puff is an x offset, a y offset and a radius in units of s. With s = 70 the second sits
  // 31.5 px right and 10.5 px up, 31.5 px in radius.
  const double puffs[][3] = {
      {0, 0, 0.5}, {0.45, -0.15, 0.45}, {0.85, 0.02, 0.38}, {-0.4, 0.08, 0.36}, {0.25, 0.15, 0.4}};
  // All the bluish undersides go down before any white puff, otherwise one puff's shade would lie
  // on its neighbour.
  for (const auto& p : puffs) {
    EllipsePath(cr, x + p[0] * s, y + p[1] * s + 3, p[2] * s, p[2] * s * 0.9);
    cairo_set_source_rgba(cr, 0.6, 0.7, 0.9, alpha * 0.35);
    cairo_fill(cr);
  }
  for (const auto& p : puffs) {
    EllipsePath(cr, x + p[0] * s, y + p[1] * s, p[2] * s, p[2] * s * 0.9);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
  }
}

// A hill line of 24 steps across a design width w, carried on at the same pace over x0..x1.
void Hill(cairo_t* cr, double w, double x0, double x1, double base, double amp, double phase, Rgb c,
          Rgb top) {
  const double step = w / 24.0;
  // Rounding outward makes the line cover x0..x1 entirely: with w = 540 a step is 22.5, so x0 =
  // -100 starts at step -5, x = -112.5. Steps count from x = 0, so widening the range leaves the
  // middle of the hill unchanged.
  const int first = static_cast<int>(std::floor(x0 / step)),
            last = static_cast<int>(std::ceil(x1 / step));
  cairo_new_path(cr);
  cairo_move_to(cr, first * step, base + 400);
  for (int i = first; i <= last; ++i) {
    double x = step * i;
    // The two waves keep y between base - 1.3 * amp and base + 0.1 * amp; for amp 60 that is 78 px
    // above to 6 px below. Whatever is painted behind must reach down past that lowest point.
    double y = base - amp * (0.6 + 0.4 * std::sin(i * 0.55 + phase)) -
               amp * 0.3 * std::sin(i * 1.3 + phase * 2);
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, last * step, base + 400);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, base - amp, 0, base + 120);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, c.r, c.g, c.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void Flower(cairo_t* cr, double x, double y, double s, Rgb petal) {
  for (int i = 0; i < 5; ++i) {
    double a = i * 2 * M_PI / 5;
    EllipsePath(cr, x + std::cos(a) * s * 0.6, y + std::sin(a) * s * 0.6, s * 0.5, s * 0.5);
    SetColor(cr, petal);
    cairo_fill(cr);
  }
  EllipsePath(cr, x, y, s * 0.4, s * 0.4);
  SetColor(cr, {1.0, 0.85, 0.3});
  cairo_fill(cr);
}

// A repeatable scatter: the same points on every run.
double Scatter(int i, int salt) {
  // The arithmetic is unsigned and wraps on overflow. Each salt gives its own series, so x and y
  // of one index use different salts; the result runs from 0 to 0.9999 and never reaches 1.
  unsigned v = static_cast<unsigned>(i * 2654435761u + salt * 40503u);
  v ^= v >> 13;
  v *= 0x5bd1e995u;
  v ^= v >> 15;
  return (v % 10000) / 10000.0;
}

}  // namespace

void DrawFieldBackground(cairo_t* cr, double w, double h) {
  // The field is laid out on a 540x960 design in the middle of the picture; the sky, the
  // hills and the meadow go on around it to the picture's edges, for the screens that see
  // more of the field than a 9:16 one.
  const double dw = kFieldDesignWidth, dh = kFieldDesignHeight;
  // Half the surplus goes on each side: a picture 720 wide gives ox = 90, so x runs from -90 to
  // 630 in design coordinates. A picture smaller than the design gets 0 and shows its top left
  // part.
  const double ox = std::max(0.0, (w - dw) / 2), oy = std::max(0.0, (h - dh) / 2);
  const double x0 = -ox, x1 = dw + ox, y0 = -oy, y1 = dh + oy;
  cairo_save(cr);
  cairo_translate(cr, ox, oy);
  Band(cr, x0, x1, y0, dh * 0.55, 0, dh * 0.55, {0.55, 0.8, 1.0}, {0.86, 0.95, 1.0});
  Glow(cr, dw * 0.82, dh * 0.1, 120, {1.0, 0.97, 0.8}, 0.9);
  EllipsePath(cr, dw * 0.82, dh * 0.1, 38, 38);
  SetColor(cr, {1.0, 0.96, 0.75});
  cairo_fill(cr);
  Cloud(cr, dw * 0.2, dh * 0.12, 70, 0.95);
  Cloud(cr, dw * 0.62, dh * 0.24, 55, 0.85);
  Cloud(cr, dw * 0.05, dh * 0.33, 40, 0.7);
  Hill(cr, dw, x0, x1, dh * 0.5, 60, 0.3, {0.62, 0.84, 0.62}, {0.74, 0.9, 0.72});
  Hill(cr, dw, x0, x1, dh * 0.58, 45, 2.1, {0.5, 0.78, 0.45}, {0.64, 0.86, 0.56});
  Band(cr, x0, x1, dh * 0.62, y1, dh * 0.62, dh, {0.58, 0.84, 0.48}, {0.46, 0.74, 0.4});
  // A soft path across the meadow, running on past the design's bottom edge.
  const double run = oy / (0.18 * dh);
  cairo_new_path(cr);
  cairo_move_to(cr, dw * 0.35, dh * 0.62);
  cairo_curve_to(cr, dw * 0.2, dh * 0.75, dw * 0.7, dh * 0.82, dw * 0.45, dh);
  cairo_line_to(cr, dw * 0.45 - 0.25 * dw * run, y1);
  cairo_line_to(cr, dw * 0.75 + 0.2 * dw * run, y1);
  cairo_line_to(cr, dw * 0.75, dh);
  cairo_curve_to(cr, dw * 0.95, dh * 0.82, dw * 0.35, dh * 0.75, dw * 0.45, dh * 0.62);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 0.96, 0.9, 0.7, 0.55);
  cairo_fill(cr);
  // Grass and flowers: 46 across the design, and as thick on the strips beside it.
  const int side = static_cast<int>(46 * ox / dw + 0.5);
  for (int i = 0; i < 46 + 2 * side; ++i) {
    double x = i < 46          ? Scatter(i, 1) * dw
               : i < 46 + side ? x0 + Scatter(i, 1) * ox
                               : dw + Scatter(i, 1) * ox;
    double y = dh * 0.64 + Scatter(i, 2) * dh * 0.36;
    // Plants grow toward the viewer, from 3.4 at the top of the range to 7 at the design's bottom
    // edge.
    double s = 3 + (y - dh * 0.6) / dh * 10;
    if (i % 3 == 0) {
      const Rgb petals[] = {{1, 1, 1}, {1.0, 0.7, 0.8}, {0.8, 0.75, 1.0}};
      // Only multiples of 3 get here, so i % 9 / 3 steps through 0, 1, 2; i = 12 gives 1, the
      // second colour.
      Flower(cr, x, y, s, petals[i % 9 / 3]);
    } else {
      cairo_new_path(cr);
      cairo_move_to(cr, x - s, y);
      cairo_line_to(cr, x - s * 0.3, y - s * 1.6);
      cairo_line_to(cr, x, y);
      cairo_line_to(cr, x + s * 0.5, y - s * 1.8);
      cairo_line_to(cr, x + s, y);
      cairo_set_source_rgba(cr, 0.35, 0.62, 0.3, 0.6);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

// Unlike the field by day, this has no fixed design: positions scale with w and h, while hill
// heights and the moon stay in pixels. The stars come before the hills, which hide the lowest of
// them.
void DrawNightBackground(cairo_t* cr, double w, double h) {
  VerticalGradient(cr, w, 0, h * 0.6, {0.08, 0.07, 0.22}, {0.26, 0.2, 0.42});
  for (int i = 0; i < 70; ++i) {
    double x = Scatter(i, 5) * w, y = Scatter(i, 6) * h * 0.55, r = 0.8 + Scatter(i, 7) * 1.8;
    EllipsePath(cr, x, y, r, r);
    cairo_set_source_rgba(cr, 1, 1, 0.9, 0.5 + Scatter(i, 8) * 0.5);
    cairo_fill(cr);
  }
  Glow(cr, w * 0.2, h * 0.12, 90, {0.9, 0.9, 1.0}, 0.5);
  EllipsePath(cr, w * 0.2, h * 0.12, 32, 32);
  SetColor(cr, {1.0, 0.97, 0.85});
  cairo_fill(cr);
  // The crescent is made by covering the disc with a sky-coloured one. Its colour is close to the
  // gradient a fifth of the way down, about (0.116, 0.096, 0.26), so it must change if the sky or
  // the moon's height does.
  EllipsePath(cr, w * 0.2 + 14, h * 0.12 - 8, 28, 28);
  SetColor(cr, {0.12, 0.1, 0.28});
  cairo_fill(cr);
  Hill(cr, w, 0, w, h * 0.52, 60, 0.3, {0.14, 0.16, 0.3}, {0.2, 0.2, 0.38});
  Hill(cr, w, 0, w, h * 0.6, 45, 2.1, {0.1, 0.14, 0.22}, {0.16, 0.2, 0.32});
  VerticalGradient(cr, w, h * 0.64, h, {0.12, 0.18, 0.24}, {0.07, 0.1, 0.16});
}

void DrawBookBackground(cairo_t* cr, double w, double h) {
  VerticalGradient(cr, w, 0, h, {1.0, 0.93, 0.84}, {0.98, 0.85, 0.8});
  // The grid is fixed and not derived from w and h. Its centres reach x = 566 and y = 956, with
  // odd rows shifted by half a column.
  for (int row = 0; row < 14; ++row)
    for (int col = 0; col < 7; ++col) {
      double x = col * 84 + (row % 2) * 42 + 20, y = row * 72 + 20;
      if ((row + col) % 2 == 0) {
        StarPath(cr, x, y, 10, 4.5);
      } else {
        EllipsePath(cr, x, y + 3, 7, 6);
        // Starts the toes without a line from the pad. The pad must come first, since EllipsePath
        // replaces the path; one fill then gives the whole paw an even opacity.
        cairo_new_sub_path(cr);
        for (int t = -1; t <= 1; ++t)
          cairo_arc(cr, x + t * 7, y - 7 + std::abs(t) * 2, 3, 0, 2 * M_PI);
      }
      cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
      cairo_fill(cr);
    }
}

void DrawBookPage(cairo_t* cr, double w, double h) {
  Panel(cr, 8, 8, w - 16, h - 20, 28, {1.0, 0.99, 0.95}, {0.72, 0.55, 0.45});
  RoundedRectPath(cr, 22, 22, w - 44, h - 48, 20);
  double dash[] = {10, 8};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_source_rgba(cr, 0.85, 0.62, 0.55, 0.8);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The dash pattern stays in the context, so it is cleared here to keep later strokes solid.
  cairo_set_dash(cr, nullptr, 0, 0);
}

void DrawAppBanner(cairo_t* cr, double w, double h, int app, const std::string& title,
                   const std::string& tag) {
  // Any app other than 1 takes the second palette and the second emblem.
  Rgb a = app == 1 ? Rgb{0.55, 0.85, 0.55} : Rgb{0.35, 0.4, 0.8};
  Rgb b = app == 1 ? Rgb{0.95, 0.98, 0.75} : Rgb{0.75, 0.6, 0.95};
  RoundedRectPath(cr, 6, 6, w - 12, h - 14, 24);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
  cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  SetColor(cr, {1, 1, 1});
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  // A little emblem: a sheep for the farm, a moon and a float for the fishing game.
  double cx = h * 0.5, cy = h / 2;
  cairo_save(cr);
  const double k = h / 150.0;  // the emblem is drawn for a 150 px banner
  // Scaling about (cx, cy) keeps the emblem's centre in place: at h = 300, k is 2 and an offset of
  // 14 becomes 28 px.
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, k, k);
  cairo_translate(cr, -cx, -cy);
  if (app == 1) {
    // A sheep: a woolly cloud, a dark face with two bright eyes, little ears and legs.
    for (double lx : {-14.0, 10.0}) {
      RoundedRectPath(cr, cx + lx, cy + 18, 8, 22, 4);
      SetColor(cr, {0.3, 0.26, 0.3});
      cairo_fill(cr);
    }
    for (int i = 0; i < 9; ++i) {
      double an = i * 2 * M_PI / 9;
      EllipsePath(cr, cx - 6 + std::cos(an) * 26, cy + std::sin(an) * 18, 15, 15);
      ShadeAndOutline(cr, {0.99, 0.98, 0.95}, 2.5);
    }
    // This plain ellipse hides the outlines of the puffs inside the body and leaves the scalloped
    // rim. The legs were drawn first so that the wool covers their tops.
    EllipsePath(cr, cx - 6, cy, 28, 20);
    Shade(cr, {0.99, 0.98, 0.95});
    cairo_new_path(cr);
    for (double side : {-1.0, 1.0}) {
      EllipsePath(cr, cx + 22 + side * 14, cy - 10, 8, 5);
      ShadeAndOutline(cr, {0.4, 0.33, 0.38}, 2);
    }
    EllipsePath(cr, cx + 22, cy - 2, 14, 17);
    ShadeAndOutline(cr, {0.4, 0.33, 0.38}, 2.5);
    for (double side : {-1.0, 1.0}) {
      EllipsePath(cr, cx + 22 + side * 6, cy - 5, 3, 3.5);
      SetColor(cr, {1, 1, 1});
      cairo_fill(cr);
    }
    EllipsePath(cr, cx + 22, cy + 7, 4, 2.5);
    SetColor(cr, {1.0, 0.6, 0.65});
    cairo_fill(cr);
  } else {
    // A crescent moon over the water, a float and a star on the line.
    Glow(cr, cx, cy - 10, 44, {1, 1, 0.85}, 0.7);
    // The group confines the CLEAR below to the moon's own layer. Drawn directly, it would cut a
    // transparent hole in the banner instead of letting the glow show through.
    cairo_push_group(cr);
    EllipsePath(cr, cx - 4, cy - 12, 24, 24);
    SetColor(cr, {1.0, 0.95, 0.7});
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    EllipsePath(cr, cx + 6, cy - 18, 20, 20);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_paint(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 34, cy + 30);
    cairo_curve_to(cr, cx - 15, cy + 24, cx + 15, cy + 36, cx + 34, cy + 30);
    SetColor(cr, {1, 1, 1}, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    EllipsePath(cr, cx + 18, cy + 24, 7, 9);
    ShadeAndOutline(cr, {1.0, 0.42, 0.42}, 2);
    StarPath(cr, cx - 18, cy + 12, 9, 4);
    ShadeAndOutline(cr, {1.0, 0.85, 0.3}, 2);
  }
  cairo_restore(cr);
  TextStyle ts;
  ts.color = {1, 1, 1};
  ts.outline = 3;
  ts.outline_color = Darker(a, 0.5);
  // The trial style repeats the outline of the real one so that the measured text matches the
  // drawn text. For w = 500 and h = 150 the limit is 315 px about x = 328.75, which keeps a title
  // of that width clear of the emblem's square.
  ts.size =
      FitTextSize(cr, title, TextStyle{34, ts.color, true, 3, ts.outline_color}, w - h * 1.1 - 20);
  DrawTextCentered(cr, title, (h * 1.05 + w) / 2, h * 0.38, ts);
  TextStyle tg;
  tg.color = Darker(a, 0.55);
  tg.size = FitTextSize(cr, tag, TextStyle{22, tg.color, true, 0, {1, 1, 1}}, w - h * 1.1 - 20);
  DrawTextCentered(cr, tag, (h * 1.05 + w) / 2, h * 0.7, tg);
}

void DrawQuestion(cairo_t* cr, double w, double h, const std::string& text, Rgb accent) {
  RoundedRectPath(cr, 4, 4, w - 8, h - 8, 22);
  SetColor(cr, {1, 1, 1});
  cairo_fill_preserve(cr);
  SetColor(cr, accent);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  TextStyle ts;
  ts.color = {0.28, 0.2, 0.4};
  // Leaves 20 px free at either side of the centred text, inside the border that covers 2 to 6 px
  // from the edge.
  ts.size = FitTextSize(cr, text, TextStyle{30, ts.color, true, 0, {1, 1, 1}}, w - 40);
  DrawTextCentered(cr, text, w / 2, h / 2, ts);
}

void DrawBadge(cairo_t* cr, double w, double h, const std::string& word) {
  StarPath(cr, h / 2, h / 2, h / 2 - 3, h / 4.2);
  ShadeAndOutline(cr, {1.0, 0.78, 0.25});
  // The pill starts at 0.7 * h and overlaps the star's right side, so it is drawn second. With w =
  // 200 and h = 60 it spans 42 to 196, the word is centred at 119 and may be 135 px wide.
  RoundedRectPath(cr, h * 0.7, h * 0.22, w - h * 0.7 - 4, h * 0.56, h * 0.28);
  ShadeAndOutline(cr, {1.0, 0.5, 0.55});
  TextStyle ts;
  ts.color = {1, 1, 1};
  ts.outline = 2;
  ts.outline_color = {0.6, 0.2, 0.3};
  ts.size = FitTextSize(cr, word, TextStyle{h * 0.34, ts.color, true, 2, ts.outline_color},
                        w - h * 0.85 - 14);
  DrawTextCentered(cr, word, (h * 0.7 + w - 4) / 2, h / 2, ts);
}

}  // namespace artgen
