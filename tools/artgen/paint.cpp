/*
 * Draws shapes with Cairo and does the colour arithmetic they share. The path functions leave a
 * path in the context for the caller to fill or stroke; Shade fills it and keeps it, and
 * ShadeAndOutline then strokes it away. The gradient helpers make their own path and release their
 * own pattern. Outside FillRadialEllipse, the source and line settings made here stay in the
 * context afterwards.
 */
#include "tools/artgen/paint.h"

#include <algorithm>
#include <cmath>

namespace artgen {
namespace {

// t is a hue as a fraction of a turn, at most one turn out of range, so a single step brings it
// back. The channel climbs from p to q over the first sixth, holds q until a half, and is back at
// p by two thirds.
double HueToChannel(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

}  // namespace

Rgb Hsl(double hue, double sat, double light) {
  // The second fmod is for negative hues: -30 stays -30 in the first, becomes 330 with the
  // addition, and ends as about 0.917 of a turn.
  double h = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 360.0;
  if (sat <= 0) return {light, light, light};
  // q is the largest channel and p the smallest. Light 0.5 with sat 1 gives q = 1 and p = 0, so
  // hue 0 comes out pure red.
  double q = light < 0.5 ? light * (1 + sat) : light + sat - light * sat;
  double p = 2 * light - q;
  return {HueToChannel(p, q, h + 1.0 / 3), HueToChannel(p, q, h), HueToChannel(p, q, h - 1.0 / 3)};
}

Rgb Mix(Rgb a, Rgb b, double t) {
  // t is not clamped; a value outside 0 to 1 runs on past a or b.
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Lighter(Rgb c, double t) {
  return Mix(c, {1, 1, 1}, t);
}
Rgb Darker(Rgb c, double t) {
  return Mix(c, {0, 0, 0}, t);
}

void SetColor(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Neither radius may be zero, as Cairo reports an error for a matrix it cannot invert.
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restoring keeps the path but drops the stretch, so a later stroke has the same width all
  // round.
  cairo_restore(cr);
  cairo_close_path(cr);
}

void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Cut to half the shorter side so the corner arcs cannot overlap: w 100, h 20 and r 30 give 10.
  r = std::min({r, w / 2, h / 2});
  cairo_new_path(cr);
  // Cairo links each arc to the end of the one before with a straight line, which draws the sides.
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

void BlobPath(cairo_t* cr, const std::vector<Point>& p) {
  cairo_new_path(cr);
  const std::size_t n = p.size();
  // Fewer than three points leave an empty path, and a fill after it draws nothing.
  if (n < 3) return;
  cairo_move_to(cr, p[0].x, p[0].y);
  for (std::size_t i = 0; i < n; ++i) {
    // n is added before 1 is taken away because the unsigned index cannot go below zero.
    const Point& p0 = p[(i + n - 1) % n];
    const Point& p1 = p[i];
    const Point& p2 = p[(i + 1) % n];
    const Point& p3 = p[(i + 2) % n];
    // Control points lie a sixth of the span between a point's neighbours away from it, so the
    // curve has the same direction on both sides of the point. With p0.x = 0 and p2.x = 60 the
    // first one is 10 to the right of p1.
    cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                   p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
  }
  cairo_close_path(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
  cairo_new_path(cr);
  for (int i = 0; i < 10; ++i) {
    // Starts at the top, as y points down, and steps 36 degrees between outer tips and inner
    // corners.
    double a = -M_PI / 2 + i * M_PI / 5;
    double r = i % 2 == 0 ? outer : inner;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void HeartPath(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy + s * 0.45);
  // The left half climbs from the bottom tip to the notch; the next curve is its mirror image, run
  // back down.
  cairo_curve_to(cr, cx - s * 0.9, cy - s * 0.1, cx - s * 0.45, cy - s * 0.75, cx, cy - s * 0.3);
  cairo_curve_to(cr, cx + s * 0.45, cy - s * 0.75, cx + s * 0.9, cy - s * 0.1, cx, cy + s * 0.45);
  cairo_close_path(cr);
}

Rgb OutlineOf(Rgb base) {
  return Darker(base, 0.62);
}

void Shade(cairo_t* cr, Rgb base) {
  double x0, y0, x1, y1;
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  double w = x1 - x0, h = y1 - y0;
  double r = std::max(w, h);
  // Sized from the path's bounding box, so a path must be set first. A 100 by 60 shape at the
  // origin gets a bright circle of radius 5 about (35, 18) and a rim circle of radius 75 about
  // (45, 27).
  cairo_pattern_t* g = cairo_pattern_create_radial(x0 + w * 0.35, y0 + h * 0.3, r * 0.05,
                                                   x0 + w * 0.45, y0 + h * 0.45, r * 0.75);
  Rgb light = Lighter(base, 0.45), rim = Darker(base, 0.12);
  cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(g, 0.55, base.r, base.g, base.b);
  cairo_pattern_add_color_stop_rgb(g, 1, rim.r, rim.g, rim.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern, so this one can go.
  cairo_pattern_destroy(g);
}

void ShadeAndOutline(cairo_t* cr, Rgb base, double outline_width) {
  Shade(cr, base);
  SetColor(cr, OutlineOf(base));
  cairo_set_line_width(cr, outline_width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void FillRadialEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angle,
                       std::initializer_list<RadialStop> stops) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  if (angle != 0) cairo_rotate(cr, angle);
  // Points are scaled first, then turned, then moved, so the ellipse is stretched along its own
  // axes.
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  for (const RadialStop& s : stops) cairo_pattern_add_color_stop_rgba(g, s.at, s.r, s.g, s.b, s.a);
  // Cairo fixes the pattern to the matrix in force at this call; set before the scale, the
  // gradient would not fit the ellipse.
  cairo_set_source(cr, g);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

void Highlight(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
  FillRadialEllipse(cr, cx, cy, rx, ry, -0.5,
                    {{0, 1, 1, 1, alpha}, {0.6, 1, 1, 1, alpha * 0.8}, {1, 1, 1, 1, 0}});
}

void SoftShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
  FillRadialEllipse(
      cr, cx, cy, rx, ry, 0,
      {{0, 0.1, 0.08, 0.2, alpha}, {0.7, 0.1, 0.08, 0.2, alpha * 0.8}, {1, 0.1, 0.08, 0.2, 0}});
}

void Glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
  cairo_pattern_add_color_stop_rgba(g, 0.35, c.r, c.g, c.b, alpha * 0.6);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void Panel(cairo_t* cr, double x, double y, double w, double h, double r, Rgb fill, Rgb border,
           double fill_alpha) {
  // Soft shadow: a few widening translucent copies below the panel.
  for (int i = 4; i >= 1; --i) {
    // For i = 4 the copy is 4 pixels larger than the panel each way, for i = 1 it is 2 smaller.
    // They overlap, so the shadow thins toward its edge.
    RoundedRectPath(cr, x - i + 2, y - i + 6, w + 2 * i - 4, h + 2 * i - 4, r + i);
    cairo_set_source_rgba(cr, 0.1, 0.08, 0.2, 0.06);
    cairo_fill(cr);
  }
  RoundedRectPath(cr, x, y, w, h, r);
  SetColor(cr, fill, fill_alpha);
  cairo_fill_preserve(cr);
  SetColor(cr, border);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // Inner light line along the top.
  RoundedRectPath(cr, x + 5, y + 5, w - 10, h - 10, std::max(1.0, r - 5));
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

}  // namespace artgen
