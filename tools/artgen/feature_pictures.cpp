// The features that set the forms apart. Each left-hand picture leans outward to the left;
// its right-hand twin is the same picture mirrored by the rig.
#include <cmath>
#include <vector>

#include "tools/artgen/creature_pictures.h"
#include "tools/artgen/paint.h"

namespace artgen {
namespace {

// The unnamed namespace keeps this constant apart from the one of the same name in
// creature_pictures.cpp.
constexpr double m = kPictureMargin;

}  // namespace

void DrawEar(cairo_t* cr, const FormStyle& f, double w, double h) {
  // One outline serves the ear and its pink inside. The inset moves both sides inward and lowers
  // the tip, but leaves the base at h - m. With w = 100 the inner call uses 18: the base shrinks
  // from 18..92 to 36..74 and the tip drops from y = 6 to 29.4.
  auto path = [&](double inset) {
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.18 + inset, h - m);
    cairo_curve_to(cr, w * 0.05 + inset, h * 0.45, w * 0.1 + inset * 0.5, m + inset, w * 0.3,
                   m + inset * 1.3);
    cairo_curve_to(cr, w * 0.55, m + inset, w * 0.95 - inset, h * 0.55, w * 0.92 - inset, h - m);
    cairo_close_path(cr);
  };
  path(0);
  ShadeAndOutline(cr, f.body);
  path(w * 0.18);
  SetColor(cr, {1.0, 0.7, 0.75}, 0.9);
  cairo_fill(cr);
}

// A single open curve is stroked three times, each time narrower, so the wide first pass stays
// visible as an outline. The order matters: a wider stroke made later would hide the ones before
// it.
void DrawTail(cairo_t* cr, const FormStyle& f, double w, double h) {
  cairo_new_path(cr);
  cairo_move_to(cr, m, h * 0.62);
  cairo_curve_to(cr, w * 0.45, h * 0.95, w * 0.85, h * 0.7, w * 0.78, h * 0.3);
  cairo_curve_to(cr, w * 0.74, h * 0.1, w * 0.5, h * 0.12, w * 0.55, h * 0.32);
  // The extra 6 leaves an edge of 3 on each side. At h = 100 the three widths are 26, 20 and 5;
  // the lower limits keep a small tail from becoming a thread.
  cairo_set_line_width(cr, std::max(10.0, h * 0.2) + 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColor(cr, OutlineOf(f.body));
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, std::max(10.0, h * 0.2));
  SetColor(cr, f.body);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, std::max(3.0, h * 0.05));
  SetColor(cr, Lighter(f.body, 0.45), 0.8);
  // This last stroke does not preserve the path, so the tail's curve is gone before the tuft is
  // built. The tuft is centred close to the curve's end and covers its round cap.
  cairo_stroke(cr);
  // A round tuft at the tip.
  EllipsePath(cr, w * 0.57, h * 0.3, h * 0.15, h * 0.15);
  ShadeAndOutline(cr, f.accent);
}

// Both kinds share the base and the ring code. The big one curls out to the top left corner of the
// inner box, while the small one ends above its own base point.
void DrawHorn(cairo_t* cr, const FormStyle& f, double w, double h, bool big) {
  Rgb c = big ? Lighter(f.accent, 0.25) : Rgb{1.0, 0.9, 0.68};  // small horns are ivory
  cairo_new_path(cr);
  cairo_move_to(cr, w * 0.25, h - m);
  if (big) {
    cairo_curve_to(cr, w * 0.1, h * 0.55, w * 0.05, h * 0.3, m, m);
    cairo_curve_to(cr, w * 0.55, h * 0.2, w * 0.95, h * 0.5, w * 0.9, h - m);
  } else {
    cairo_curve_to(cr, w * 0.2, h * 0.5, w * 0.15, h * 0.3, w * 0.25, m);
    cairo_curve_to(cr, w * 0.6, h * 0.25, w * 0.85, h * 0.6, w * 0.85, h - m);
  }
  cairo_close_path(cr);
  ShadeAndOutline(cr, c);
  // Rings.
  for (int i = 1; i <= (big ? 3 : 2); ++i) {
    // Dividing by one more than the number of rings keeps them off both the base and the tip. At h
    // = 100 a big horn has rings at y = 72, 50 and 28, a small one at about 64.7 and 35.3.
    double y = h - m - i * (h - 2 * m) / (big ? 4.0 : 3.0);
    cairo_new_path(cr);
    // The ends shift with i to follow the horn as it narrows and leans: for the third ring they
    // are at 0.13 and 0.65 of the width, against 0.19 and 0.75 for the first.
    cairo_move_to(cr, w * (0.22 - i * 0.03), y + 2);
    cairo_curve_to(cr, w * 0.4, y - 3, w * 0.6, y - 2, w * (0.8 - i * 0.05), y + 1);
    SetColor(cr, OutlineOf(c), 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
}

// The root is the right-hand edge, from 0.3 to 0.7 of the height, and the fin spreads to the left
// from there.
void DrawSideFin(cairo_t* cr, const FormStyle& f, double w, double h) {
  cairo_new_path(cr);
  cairo_move_to(cr, w - m, h * 0.3);
  cairo_curve_to(cr, w * 0.6, h * 0.05, w * 0.2, m, m, h * 0.15);
  cairo_curve_to(cr, w * 0.2, h * 0.45, w * 0.15, h * 0.7, w * 0.3, h - m);
  cairo_curve_to(cr, w * 0.6, h * 0.85, w * 0.85, h * 0.75, w - m, h * 0.7);
  cairo_close_path(cr);
  ShadeAndOutline(cr, f.accent);
  for (int i = 0; i < 3; ++i) {
    cairo_new_path(cr);
    cairo_move_to(cr, w - m - 4, h * (0.4 + i * 0.1));
    // The rays start close together at the root and fan out. At h = 100 they leave from y = 40, 50
    // and 60 and end at 20, 48 and 76.
    cairo_line_to(cr, w * (0.25 + i * 0.08), h * (0.2 + i * 0.28));
    SetColor(cr, OutlineOf(f.accent), 0.45);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
}

// The base lies flat along the bottom of the inner box and the peak stands at three quarters of
// the width, so the fin sweeps to the right.
void DrawTopFin(cairo_t* cr, const FormStyle& f, double w, double h) {
  cairo_new_path(cr);
  cairo_move_to(cr, m, h - m);
  cairo_curve_to(cr, w * 0.2, h * 0.4, w * 0.45, m, w * 0.75, m);
  cairo_curve_to(cr, w * 0.6, h * 0.3, w * 0.85, h * 0.6, w - m, h - m);
  cairo_close_path(cr);
  ShadeAndOutline(cr, f.accent);
}

void DrawSpikes(cairo_t* cr, const FormStyle& f, double w, double h) {
  const int n = 5;
  Rgb c = Darker(f.accent, 0.05);
  for (int i = 0; i < n; ++i) {
    // The middle of each spike's slot as a share of the width: 0.1, 0.3, 0.5, 0.7, 0.9. Height and
    // lean both follow from it.
    double u = (i + 0.5) / n;
    double cx = m + u * (w - 2 * m);
    // The middle spike gets the full height; the outermost ones, at u = 0.1 and 0.9, get about
    // 0.69 of it.
    double tall = (h - 2 * m) * (0.55 + 0.45 * std::sin(u * M_PI));
    // With 0.62 of a slot to each side, neighbours overlap at the base and leave no gaps. For an
    // inner width of 100, a slot is 20, half is 12.4 and the overlap 4.8; the later spike lies
    // over the earlier one.
    double half = (w - 2 * m) / n * 0.62;
    // Spikes left of the middle lean left and those right of it lean right, while the middle one
    // stands upright.
    double lean = (u - 0.5) * half * 1.2;
    // Fierce to look at, but every tip is round and soft.
    double rt = half * 0.3, tip_y = h - m - tall + rt, tx = cx + lean;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - half, h - m);
    cairo_curve_to(cr, cx - half * 0.5, h - m - tall * 0.45, tx - rt, tip_y + tall * 0.2, tx - rt,
                   tip_y);
    // With y downward, going from pi to 2 pi passes over the top. The arc's centre was set rt
    // below the peak, so the rounded tip still ends exactly at the spike's height.
    cairo_arc(cr, tx, tip_y, rt, M_PI, 2 * M_PI);
    cairo_curve_to(cr, tx + rt, tip_y + tall * 0.2, cx + half * 0.5, h - m - tall * 0.45, cx + half,
                   h - m);
    cairo_close_path(cr);
    ShadeAndOutline(cr, c);
  }
}

void DrawShell(cairo_t* cr, const FormStyle& f, double w, double h) {
  double cx = w / 2, cy = h / 2, rx = w / 2 - m, ry = h / 2 - m;
  // The shell colour is fixed; of the form's style, only the number is used, to vary the plates.
  Rgb c = Hsl(34, 0.62, 0.56);
  Rgb groove = OutlineOf(c);
  EllipsePath(cr, cx, cy, rx, ry);
  ShadeAndOutline(cr, c);
  cairo_save(cr);
  // Slightly inside the edge, so that the grooves, which run on to 1.1 times the radius, are cut
  // off before they reach the shell's rim.
  EllipsePath(cr, cx, cy, rx - 1.5, ry - 1.5);
  cairo_clip(cr);
  // The plates: an inner ring and the rim's plates between it and the edge, set a little
  // unevenly, so the pattern is this creature's own.
  const double irx = rx * 0.72, iry = ry * 0.7, icy = cy + ry * 0.06;
  const int plates = 11;
  std::vector<double> angles;
  // The even step is about 0.571 and each angle moves by at most 0.12, so neighbours stay at least
  // 0.33 apart and in order. The form's number shifts the wave, so a form gets the same pattern on
  // each run.
  for (int i = 0; i < plates; ++i)
    angles.push_back(i * 2 * M_PI / plates + 0.12 * std::sin(i * 2.3 + f.number));
  for (int i = 0; i < plates; ++i) {
    double a = angles[static_cast<std::size_t>(i)];
    // The last plate closes the circle with the first angle plus a full turn. Without that turn,
    // unshifted angles 5.712 and 0 would give a middle of 2.856, on the far side of the shell,
    // instead of 5.998.
    double b = i + 1 < plates ? angles[static_cast<std::size_t>(i) + 1] : angles[0] + 2 * M_PI;
    double mid = (a + b) / 2;
    // A lighter face on each rim plate.
    EllipsePath(cr, cx + std::cos(mid) * rx * 0.87, icy + std::sin(mid) * ry * 0.86, rx * 0.09,
                ry * 0.07);
    SetColor(cr, Lighter(c, 0.35), 0.7);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx + std::cos(a) * irx, icy + std::sin(a) * iry);
    cairo_line_to(cr, cx + std::cos(a) * rx * 1.1, cy + std::sin(a) * ry * 1.1);
    SetColor(cr, groove, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  // Drawn after the grooves, so the ring runs over their inner ends.
  EllipsePath(cr, cx, icy, irx, iry);
  SetColor(cr, groove, 0.6);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The plates of the middle, above the head.
  for (int i = -2; i <= 2; ++i) {
    double x = cx + i * irx * 0.42;
    cairo_new_path(cr);
    cairo_move_to(cr, x, icy - iry * 0.98);
    // The lines fan out from an upright middle one: the lower end moves outward by 0.05 * irx for
    // each step away from it.
    cairo_line_to(cr, x + i * irx * 0.05, icy - iry * 0.45);
    SetColor(cr, groove, 0.45);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  Highlight(cr, cx - rx * 0.45, cy - ry * 0.62, rx * 0.2, ry * 0.09, 0.6);
}

// The root is the point at the lower right, where the outline begins and ends; the two lobes
// spread left from it.
void DrawWing(cairo_t* cr, const FormStyle& f, double w, double h) {
  Rgb c = Lighter(f.accent, 0.5);
  cairo_new_path(cr);
  cairo_move_to(cr, w - m, h * 0.8);
  cairo_curve_to(cr, w * 0.7, h * 0.2, w * 0.3, m, m, m + 4);
  cairo_curve_to(cr, w * 0.1, h * 0.3, w * 0.05, h * 0.5, w * 0.2, h * 0.58);
  cairo_curve_to(cr, w * 0.15, h * 0.7, w * 0.3, h * 0.85, w * 0.45, h * 0.8);
  cairo_curve_to(cr, w * 0.5, h * 0.95, w * 0.8, h - m, w - m, h * 0.8);
  cairo_close_path(cr);
  ShadeAndOutline(cr, c);
  for (double u : {0.35, 0.6}) {
    cairo_new_path(cr);
    cairo_move_to(cr, w - m - 6, h * 0.75);
    // The veins leave a common point near the root. At h = 100 they end at y = 15 and 40, so one
    // runs into each part of the wing.
    cairo_curve_to(cr, w * 0.6, h * u, w * 0.4, h * (u - 0.15), w * 0.2, h * (u - 0.2));
    SetColor(cr, OutlineOf(c), 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
}

void DrawFeatherWing(cairo_t* cr, const FormStyle& f, double w, double h) {
  (void)f;
  Rgb cream{1.0, 0.98, 0.9};
  // Scallops from a to b bulging outward (to the lower left) by `bulge`.
  auto scallops = [cr](std::vector<Point> pts, double bulge) {
    // The first curve starts at the path's current point, so the caller must already be at pts[0].
    // A list with fewer than two points adds nothing.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      Point a = pts[i], b = pts[i + 1];
      // Neighbouring points must differ, because len is a divisor below.
      double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
      // A normal to the edge, scaled by the bulge and subtracted from both control points. From
      // (0, 0) to (30, 40) with bulge 10, len is 50 and the normal (8, -6), so the controls are
      // (-5, 10) and (19, 42), down and to the left. The curve itself swells by three quarters of
      // the bulge, here 7.5.
      double nx = dy / len * bulge, ny = -dx / len * bulge;  // the outward side
      cairo_curve_to(cr, a.x + dx * 0.1 - nx, a.y + dy * 0.1 - ny, b.x - dx * 0.1 - nx,
                     b.y - dy * 0.1 - ny, b.x, b.y);
    }
  };
  // The order matters: the first point is where the top curve ends and the last is the root where
  // the outline began, so the scallops close the shape.
  const std::vector<Point> edge = {{m + 4, m + 6},      {w * 0.1, h * 0.4}, {w * 0.26, h * 0.62},
                                   {w * 0.46, h * 0.8}, {w * 0.7, h * 0.9}, {w - m, h * 0.8}};
  cairo_new_path(cr);
  cairo_move_to(cr, w - m, h * 0.8);
  cairo_curve_to(cr, w * 0.78, h * 0.25, w * 0.4, m, m + 4, m + 6);
  scallops(edge, h * 0.09);
  cairo_close_path(cr);
  ShadeAndOutline(cr, cream);
  // Two inner rows of feathers.
  for (int row = 1; row <= 2; ++row) {
    // The share by which each edge point is pulled toward the root, 0.22 and then 0.44. In a box
    // of 100 by 100 the point (10, 40) moves to (28.48, 48.8) in the first row.
    double k = row * 0.22;
    std::vector<Point> inner;
    for (const Point& p : edge)
      inner.push_back({p.x + (w - m - p.x) * k, p.y + (h * 0.8 - p.y) * k});
    cairo_new_path(cr);
    cairo_move_to(cr, inner[1].x, inner[1].y);
    // Leaving out the first and last points gives three scallops per row and keeps them away from
    // the wing's tip and root. The list begins at inner[1], the point just moved to.
    scallops(std::vector<Point>(inner.begin() + 1, inner.end() - 1), h * 0.06);
    SetColor(cr, {0.85, 0.68, 0.4}, 0.7);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  Highlight(cr, w * 0.42, h * 0.2, w * 0.14, h * 0.05, 0.7);
}

// Like the other wings this grows from the lower right; the last three curves form the scalloped
// hem, working back from the outer tip to the root.
void DrawBatWing(cairo_t* cr, const FormStyle& f, double w, double h) {
  Rgb c = Darker(f.body, 0.2);
  cairo_new_path(cr);
  cairo_move_to(cr, w - m, h * 0.7);
  cairo_curve_to(cr, w * 0.7, h * 0.2, w * 0.35, m, m, m);
  cairo_curve_to(cr, w * 0.12, h * 0.3, w * 0.08, h * 0.5, m + 2, h * 0.72);
  cairo_curve_to(cr, w * 0.2, h * 0.6, w * 0.3, h * 0.62, w * 0.35, h * 0.78);
  cairo_curve_to(cr, w * 0.45, h * 0.66, w * 0.55, h * 0.68, w * 0.6, h * 0.85);
  cairo_curve_to(cr, w * 0.7, h * 0.72, w * 0.85, h * 0.75, w - m, h * 0.7);
  cairo_close_path(cr);
  ShadeAndOutline(cr, c);
  for (double u : {0.15, 0.35, 0.6}) {
    cairo_new_path(cr);
    cairo_move_to(cr, w - m - 4, h * 0.68);
    // The end of a rib sinks as it nears the root: at h = 100 the ends are at y = 34, 46 and 61,
    // which spreads the ribs like fingers.
    cairo_line_to(cr, w * u, h * (0.25 + u * 0.6));
    SetColor(cr, Lighter(c, 0.3), 0.6);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
}

void DrawCrown(cairo_t* cr, const FormStyle& f, double w, double h) {
  Rgb gold{1.0, 0.8, 0.22};
  cairo_new_path(cr);
  cairo_move_to(cr, m + 2, h - m);
  cairo_line_to(cr, m, h * 0.3);
  cairo_line_to(cr, w * 0.3, h * 0.55);
  cairo_line_to(cr, w * 0.5, m);
  cairo_line_to(cr, w * 0.7, h * 0.55);
  cairo_line_to(cr, w - m, h * 0.3);
  cairo_line_to(cr, w - m - 2, h - m);
  cairo_close_path(cr);
  ShadeAndOutline(cr, gold);
  EllipsePath(cr, w * 0.5, h * 0.68, h * 0.12, h * 0.12);
  // Forms numbered 12 and up get a jewel of hue 200, lower ones of hue 350.
  ShadeAndOutline(cr, Hsl(f.number >= 12 ? 200 : 350, 0.8, 0.6), 2);
  for (double x : {m + 1.0, w * 0.5, w - m - 1.0}) {
    // The exact comparison holds because the list's middle value comes from the same expression, w
    // * 0.5. It lifts that ball to the tall centre point, while the other two sit at the side
    // points.
    double y = x == w * 0.5 ? m + 1.0 : h * 0.3;
    EllipsePath(cr, x, y, 4, 4);
    ShadeAndOutline(cr, {1, 0.95, 0.7}, 2);
  }
}

void DrawCape(cairo_t* cr, const FormStyle& f, double w, double h) {
  (void)f;
  // Narrow at the shoulders, flaring to a scalloped hem near the ground.
  auto path = [&]() {
    // Called anew for the glow, the fill and the clip, as a stroke or clip without preserve uses
    // the path up.
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.32, m);
    cairo_curve_to(cr, w * 0.18, h * 0.35, m, h * 0.65, m, h * 0.88);
    const int waves = 5;
    for (int i = 0; i < waves; ++i) {
      double x0 = m + (w - 2 * m) * i / waves, x1 = m + (w - 2 * m) * (i + 1) / waves;
      // The hem starts at the left side's end, (m, 0.88 * h), and each wave begins where the last
      // one stopped. With w = 112 a wave is 20 wide; with h = 200 it sags from 176 to about 189.5.
      cairo_curve_to(cr, x0 + (x1 - x0) * 0.25, h - m, x0 + (x1 - x0) * 0.75, h - m, x1, h * 0.88);
    }
    cairo_curve_to(cr, w - m, h * 0.65, w * 0.82, h * 0.35, w * 0.68, m);
    cairo_close_path(cr);
  };
  // A cape of light: warm white at the shoulders, pale gold, then the pale blue of dusk at
  // the hem, with a soft glow around its edge.
  const Rgb top{1.0, 0.98, 0.88}, middle{1.0, 0.9, 0.6}, hem{0.74, 0.84, 1.0};
  path();
  SetColor(cr, {1.0, 0.95, 0.7}, 0.35);
  // Half of this width falls outside the cape, which is just the margin, so the glow can reach the
  // box's edge without crossing it. The opaque fill that follows hides the inner half.
  cairo_set_line_width(cr, 2 * m);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  path();
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 0.45, middle.r, middle.g, middle.b);
  cairo_pattern_add_color_stop_rgb(g, 1, hem.r, hem.g, hem.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern, so this gives up only the one taken at
  // creation.
  cairo_pattern_destroy(g);
  SetColor(cr, OutlineOf(Mix(middle, hem, 0.5)));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Light gathered in its folds: soft bright streaks and a scatter of sparks.
  cairo_save(cr);
  path();
  cairo_clip(cr);
  for (int i = 0; i < 4; ++i) {
    double x = w * (0.28 + 0.15 * i);
    FillRadialEllipse(cr, x, h * 0.55, w * 0.05, h * 0.4, 0.15 * (i - 1.5),
                      {{0, 1, 1, 0.95, 0.75}, {1, 1, 1, 0.95, 0}});
  }
  for (int i = 0; i < 7; ++i) {
    // The remainder mixes the heights so the sparks do not form a line: for i = 0 to 6 it gives 0,
    // 3, 1, 4, 2, 0, 3, while x moves evenly from 0.2 to 0.8 of the width.
    double x = w * (0.2 + 0.1 * i), y = h * (0.35 + 0.07 * ((i * 3) % 5));
    StarPath(cr, x, y, 7, 3);
    SetColor(cr, {1, 1, 1}, 0.95);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void DrawHalo(cairo_t* cr, double w, double h) {
  EllipsePath(cr, w / 2, h / 2, w / 2 - m, h / 2 - m);
  SetColor(cr, {1.0, 0.85, 0.3}, 0.35);
  // Half of 12 equals the margin, so the faint band ends at the box's edge. The narrower bright
  // ring goes over it on the same ellipse.
  cairo_set_line_width(cr, 12);
  cairo_stroke(cr);
  EllipsePath(cr, w / 2, h / 2, w / 2 - m, h / 2 - m);
  SetColor(cr, {1.0, 0.95, 0.6});
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
}

void DrawGem(cairo_t* cr, const FormStyle& f, double w, double h) {
  // Form 13 alone has its own hue; the others share one.
  Rgb c = f.number == 13 ? Hsl(330, 0.85, 0.6) : Hsl(190, 0.85, 0.62);
  cairo_new_path(cr);
  cairo_move_to(cr, w / 2, m);
  cairo_line_to(cr, w - m, h / 2);
  cairo_line_to(cr, w / 2, h - m);
  cairo_line_to(cr, m, h / 2);
  cairo_close_path(cr);
  ShadeAndOutline(cr, c, 2.5);
  Highlight(cr, w * 0.42, h * 0.38, w * 0.12, h * 0.08, 0.9);
}

void DrawFlowers(cairo_t* cr, const FormStyle& f, double w, double h) {
  (void)f;
  // Back row first, smaller and higher; none in the middle, where the feet stand.
  const double spots[][3] = {{0.14, 0.42, 0.8}, {0.3, 0.3, 0.7},  {0.7, 0.3, 0.7},
                             {0.86, 0.42, 0.8}, {0.06, 0.7, 1.0}, {0.24, 0.76, 1.0},
                             {0.76, 0.76, 1.0}, {0.94, 0.7, 1.0}};
  const Rgb petals[] = {{1, 1, 1}, {1, 0.78, 0.86}, {1, 0.95, 0.62}, {0.84, 0.86, 1}};
  int n = 0;
  for (const auto& s : spots) {
    // Positions are shares of the inner box, but the radius depends on the height alone. At h =
    // 112 a front flower has r = 20 and the smallest back one 14.
    double cx = s[0] * (w - 2 * m) + m, cy = s[1] * (h - 2 * m) + m, r = (h - 2 * m) * 0.2 * s[2];
    // Eight flowers step through four colours, so each colour is used twice.
    Rgb petal = petals[n++ % 4];
    for (int k = 0; k < 5; ++k) {
      // The quarter turn back makes the first petal point straight up.
      double a = k * 2 * M_PI / 5 - M_PI / 2;
      EllipsePath(cr, cx + std::cos(a) * r * 0.62, cy + std::sin(a) * r * 0.62, r * 0.45, r * 0.45);
      ShadeAndOutline(cr, petal, 1.5);
    }
    // The heart goes on last because it covers the inner ends of the petals and the gap of 0.17 *
    // r they leave around the centre.
    EllipsePath(cr, cx, cy, r * 0.32, r * 0.32);
    ShadeAndOutline(cr, {1.0, 0.78, 0.25}, 1.5);
  }
}

}  // namespace artgen
