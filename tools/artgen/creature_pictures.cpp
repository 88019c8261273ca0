/*
 * Paints the basic parts of a creature with cairo: body, shadow, limbs, one cell of eyes or mouth,
 * cheeks, glow and sparkle. Each public function derives its shape from the box size it is given,
 * so nothing here is stored between calls; what carries over is the state of the cairo context.
 * Because of that, paths are started afresh, colours and line widths are set before painting, and
 * clips sit between a save and a restore. Layers go on from back to front: fill, inner detail
 * under a clip, then the outline.
 */
#include "tools/artgen/creature_pictures.h"

#include <cmath>
#include <vector>

#include "tools/artgen/creature_art.h"
#include "tools/artgen/paint.h"

namespace artgen {
namespace {

// Room kept free at each side. A box 100 wide leaves 88 for the shape, and the outer half of an
// outline falls into the margin. A box of 12 or less leaves no positive radius.
constexpr double m = kPictureMargin;

// The body outline: round, a little wider toward the bottom, flattened where it sits.
std::vector<Point> BodyPoints(double cx, double cy, double rx, double ry, double pear) {
  // Cairo's y grows downward, so a positive sine means the lower half and the points run clockwise
  // on screen from the right-hand side.
  std::vector<Point> pts;
  for (int i = 0; i < 16; ++i) {
    double a = i * 2 * M_PI / 16;
    double s = std::sin(a), c = std::cos(a);
    // Only the half-width changes with height. With pear = 0.2 the factor is 1.2 at the very
    // bottom, 1 at the sides and 0.9 at the top; dividing by 1 + pear below keeps the widened part
    // within rx.
    double widen = 1 + pear * std::max(0.0, s) - pear * 0.5 * std::max(0.0, -s);
    double y = s * ry;
    // Both formulas give 0.75 * ry at s = 0.75, so there is no step. Beyond it the curve is
    // pressed to 70 percent: the lowest point, s = 1, lands at 0.925 * ry instead of ry.
    if (s > 0.75) y = ry * (0.75 + (s - 0.75) * 0.7);  // a soft flat bottom
    pts.push_back({cx + c * rx * widen / (1 + pear), cy + y});
  }
  return pts;
}

// Strokes the current path and uses it up. The round caps matter for open lines such as eyelids
// and mouths, and add half the width beyond each end.
void StrokeDark(cairo_t* cr, Rgb c, double width) {
  SetColor(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Expects the caller to have clipped to the body, since some marks cross its edge. Positions are
// shares of rx and ry from the centre, with negative y above it.
void Markings(cairo_t* cr, const FormStyle& f, double cx, double cy, double rx, double ry) {
  switch (f.marking) {
    // Nothing to add: DrawBody paints the belly patch for all markings.
    case Marking::Belly:
      break;
    case Marking::Spots: {
      // Each row is x, y and radius. With rx = 100 and ry = 80 the first spot is centred 45 left
      // and 36 up, with radii 13 and 11.05.
      const double spots[][3] = {{-0.45, -0.45, 0.13},
                                 {-0.1, -0.68, 0.09},
                                 {0.38, -0.5, 0.11},
                                 {0.62, -0.1, 0.07},
                                 {-0.66, -0.05, 0.07}};
      for (const auto& s : spots) {
        EllipsePath(cr, cx + s[0] * rx, cy + s[1] * ry, s[2] * rx, s[2] * rx * 0.85);
        SetColor(cr, Lighter(f.body, 0.45), 0.85);
        cairo_fill(cr);
      }
      break;
    }
    case Marking::Stripes:
      for (int i = -1; i <= 1; ++i) {
        cairo_new_path(cr);
        // Three short tongues hang from the crown, 0.28 * rx apart. Their upper corners lie
        // outside the round outline and are trimmed by the clip.
        double x = cx + i * rx * 0.28;
        cairo_move_to(cr, x - rx * 0.07, cy - ry * 0.98);
        cairo_curve_to(cr, x - rx * 0.04, cy - ry * 0.8, x + rx * 0.04, cy - ry * 0.8,
                       x + rx * 0.07, cy - ry * 0.98);
        cairo_close_path(cr);
        SetColor(cr, Darker(f.body, 0.28), 0.8);
        cairo_fill(cr);
      }
      break;
    case Marking::Stars: {
      // A night sky: stars of two sizes and a few faint specks, over body and belly alike.
      const double stars[][3] = {{-0.52, -0.42, 0.1},  {0.08, -0.7, 0.07}, {0.48, -0.38, 0.09},
                                 {-0.22, -0.12, 0.06}, {0.66, 0.12, 0.06}, {-0.68, 0.2, 0.07},
                                 {0.26, 0.28, 0.08},   {-0.3, 0.5, 0.06},  {0.05, 0.72, 0.05}};
      for (const auto& st : stars) {
        StarPath(cr, cx + st[0] * rx, cy + st[1] * ry, st[2] * rx, st[2] * rx * 0.42);
        SetColor(cr, {1.0, 0.95, 0.7}, 0.9);
        cairo_fill(cr);
      }
      // The sine and cosine steps scatter the specks without a random source, so the picture is
      // the same on each run. Their size is fixed and does not grow with the body.
      for (int i = 0; i < 14; ++i) {
        double x = cx + rx * 0.85 * std::sin(i * 2.4), y = cy + ry * 0.8 * std::cos(i * 1.7);
        EllipsePath(cr, x, y, 1.6, 1.6);
        SetColor(cr, {1, 1, 1}, 0.7);
        cairo_fill(cr);
      }
      break;
    }
  }
}

}  // namespace

void DrawBody(cairo_t* cr, const FormStyle& f, double w, double h) {
  double cx = w / 2, cy = h / 2, rx = (w - 2 * m) / 2, ry = (h - 2 * m) / 2;
  std::vector<Point> pts = BodyPoints(cx, cy, rx, ry, f.pear);
  BlobPath(cr, pts);
  Shade(cr, f.body);
  // Saving the cairo state does not set the path aside, so it is emptied here to keep leftovers
  // out of the clip.
  cairo_new_path(cr);
  // Markings and the belly stay inside the body.
  cairo_save(cr);
  BlobPath(cr, pts);
  cairo_clip(cr);
  // The patch reaches down to 0.95 * ry, lower than the flattened bottom at 0.925 * ry, so it
  // needs the clip.
  EllipsePath(cr, cx, cy + ry * 0.45, rx * 0.62, ry * 0.5);
  SetColor(cr, f.belly, 0.9);
  cairo_fill(cr);
  Markings(cr, f, cx, cy, rx, ry);
  cairo_restore(cr);
  // Clipping consumed the path, so it is built again. Stroking after the restore keeps the outer
  // half of the outline, which the clip would have cut off.
  BlobPath(cr, pts);
  StrokeDark(cr, OutlineOf(f.body), 3);
  Highlight(cr, cx - rx * 0.45, cy - ry * 0.55, rx * 0.22, ry * 0.13, 0.7);
  Highlight(cr, cx - rx * 0.18, cy - ry * 0.72, rx * 0.06, ry * 0.05, 0.8);
}

void DrawShadow(cairo_t* cr, double w, double h) {
  SoftShadow(cr, w / 2, h / 2, w / 2, h / 2);
}

// Slightly darker than the body, which sets the feet apart from it; DrawArm uses the body colour
// as it is.
void DrawFoot(cairo_t* cr, const FormStyle& f, double w, double h) {
  EllipsePath(cr, w / 2, h / 2, w / 2 - m, h / 2 - m);
  ShadeAndOutline(cr, Darker(f.body, 0.08));
  Highlight(cr, w * 0.38, h * 0.38, w * 0.12, h * 0.1, 0.5);
}

void DrawArm(cairo_t* cr, const FormStyle& f, double w, double h) {
  EllipsePath(cr, w / 2, h / 2, w / 2 - m, h / 2 - m);
  ShadeAndOutline(cr, f.body);
  Highlight(cr, w * 0.4, h * 0.35, w * 0.12, h * 0.1, 0.55);
}

namespace {

// Here ew and eh are full sizes, not radii, and `left` means the left side of the picture. An
// unknown cell draws nothing.
void OneEye(cairo_t* cr, const FormStyle& f, int cell, double cx, double cy, double ew, double eh,
            bool left) {
  Rgb dark = f.eye;
  switch (cell) {
    case kEyeOpen:
    case kEyeFierce: {
      cairo_save(cr);
      if (cell == kEyeFierce) {
        // A slanted lid: the inner side sits lower.
        cairo_new_path(cr);
        // The sign mirrors the slant between the eyes. For the left eye with eh = 40, the lid line
        // falls from 36 above the centre at its outer end to 8 above at its inner end.
        double in = left ? 1 : -1;
        cairo_move_to(cr, cx - ew, cy - eh * (0.55 + 0.35 * in));
        cairo_line_to(cr, cx + ew, cy - eh * (0.55 - 0.35 * in));
        cairo_line_to(cr, cx + ew, cy + eh);
        cairo_line_to(cr, cx - ew, cy + eh);
        cairo_close_path(cr);
        cairo_clip(cr);
      }
      EllipsePath(cr, cx, cy, ew / 2, eh / 2);
      cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - eh / 2, 0, cy + eh / 2);
      Rgb bottom = Mix(dark, Lighter(f.body, 0.2), 0.35);
      cairo_pattern_add_color_stop_rgb(g, 0, dark.r, dark.g, dark.b);
      // The dark colour holds for the upper 60 percent; only the part below blends into the body
      // tint.
      cairo_pattern_add_color_stop_rgb(g, 0.6, dark.r, dark.g, dark.b);
      cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
      cairo_set_source(cr, g);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
      cairo_restore(cr);
      // Both radii come from ew, so the shine stays round in a tall eye. Its offset is not
      // mirrored: both eyes catch the light from the upper left, as the body does.
      EllipsePath(cr, cx - ew * 0.15, cy - eh * 0.18, ew * 0.2, ew * 0.2);
      SetColor(cr, f.eye_shine);
      cairo_fill(cr);
      EllipsePath(cr, cx + ew * 0.17, cy + eh * 0.2, ew * 0.09, ew * 0.09);
      SetColor(cr, f.eye_shine, 0.9);
      cairo_fill(cr);
      if (cell == kEyeFierce) {
        // The brow is stroked after the restore, so the lid clip does not cut it, and after the
        // shine, so it lies on top.
        double in = left ? 1 : -1;
        cairo_new_path(cr);
        cairo_move_to(cr, cx - ew * 0.65, cy - eh * (0.55 + 0.35 * in) - 2);
        cairo_line_to(cr, cx + ew * 0.65, cy - eh * (0.55 - 0.35 * in) - 2);
        StrokeDark(cr, dark, 4);
      }
      break;
    }
    case kEyeClosed:
      cairo_new_path(cr);
      cairo_move_to(cr, cx - ew * 0.5, cy);
      cairo_curve_to(cr, cx - ew * 0.25, cy + eh * 0.28, cx + ew * 0.25, cy + eh * 0.28,
                     cx + ew * 0.5, cy);
      // The line grows with the eye but never gets thinner than 3.5: ew = 30 gives 4.8, while ew =
      // 20 would give 3.2 and is raised.
      StrokeDark(cr, dark, std::max(3.5, ew * 0.16));
      break;
    case kEyeHappy:
      cairo_new_path(cr);
      cairo_move_to(cr, cx - ew * 0.5, cy + eh * 0.12);
      cairo_curve_to(cr, cx - ew * 0.25, cy - eh * 0.3, cx + ew * 0.25, cy - eh * 0.3,
                     cx + ew * 0.5, cy + eh * 0.12);
      StrokeDark(cr, dark, std::max(3.5, ew * 0.16));
      break;
    case kEyeDizzy: {
      double d = left ? 1 : -1;  // ">" on the left, "<" on the right
      cairo_new_path(cr);
      cairo_move_to(cr, cx - ew * 0.4 * d, cy - eh * 0.3);
      cairo_line_to(cr, cx + ew * 0.4 * d, cy);
      cairo_line_to(cr, cx - ew * 0.4 * d, cy + eh * 0.3);
      StrokeDark(cr, dark, std::max(3.5, ew * 0.16));
      break;
    }
    default:
      break;
  }
}

}  // namespace

// Nothing is scaled to fit the box. With spacing 60 and eye_w 30, open eyes need a width of 90,
// and fierce brows with their caps need 103.
void DrawEyes(cairo_t* cr, const FormStyle& f, int cell, double w, double h, double spacing,
              double eye_w, double eye_h) {
  OneEye(cr, f, cell, w / 2 - spacing / 2, h / 2, eye_w, eye_h, true);
  OneEye(cr, f, cell, w / 2 + spacing / 2, h / 2, eye_w, eye_h, false);
}

namespace {

// The wide open grin: a flat top lip and a round bottom.
void GrinPath(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.8, cy - s * 0.3);
  cairo_curve_to(cr, cx - s * 0.3, cy - s * 0.15, cx + s * 0.3, cy - s * 0.15, cx + s * 0.8,
                 cy - s * 0.3);
  cairo_curve_to(cr, cx + s * 0.6, cy + s * 0.7, cx - s * 0.6, cy + s * 0.7, cx - s * 0.8,
                 cy - s * 0.3);
  cairo_close_path(cr);
}

}  // namespace

// The scale s comes from the width alone; h only sets the middle. The open mouth reaches 0.48 * s
// up and down plus half its outline, so the box must be tall enough for that.
void DrawMouth(cairo_t* cr, const FormStyle& f, int cell, double w, double h) {
  Rgb dark{0.36, 0.12, 0.18};
  Rgb tongue{0.96, 0.47, 0.52};
  double cx = w / 2, cy = h / 2, s = (w - 2 * m) / 2;
  (void)f;
  switch (cell) {
    case kMouthSmile:
      cairo_new_path(cr);
      cairo_move_to(cr, cx - s * 0.55, cy - s * 0.1);
      cairo_curve_to(cr, cx - s * 0.3, cy + s * 0.3, cx - s * 0.05, cy + s * 0.25, cx,
                     cy + s * 0.02);
      cairo_curve_to(cr, cx + s * 0.05, cy + s * 0.25, cx + s * 0.3, cy + s * 0.3, cx + s * 0.55,
                     cy - s * 0.1);
      StrokeDark(cr, dark, 3.5);
      break;
    case kMouthOpen:
      EllipsePath(cr, cx, cy, s * 0.42, s * 0.48);
      SetColor(cr, dark);
      cairo_fill_preserve(cr);
      cairo_save(cr);
      cairo_clip(cr);
      // The tongue runs to 0.6 * s below the centre, past the mouth's edge at 0.48 * s; the clip
      // gives it the mouth's curve.
      EllipsePath(cr, cx, cy + s * 0.38, s * 0.32, s * 0.22);
      SetColor(cr, tongue);
      cairo_fill(cr);
      cairo_restore(cr);
      EllipsePath(cr, cx, cy, s * 0.42, s * 0.48);
      StrokeDark(cr, dark, 3);
      break;
    case kMouthGrin:
      GrinPath(cr, cx, cy, s);
      SetColor(cr, dark);
      cairo_fill_preserve(cr);
      cairo_save(cr);
      cairo_clip(cr);
      // The band of teeth is larger than the mouth at the top and sides, so the clip shapes it to
      // the lip. Its lower edge, 0.12 * s above the centre, is the one that shows.
      cairo_rectangle(cr, cx - s, cy - s * 0.4, 2 * s, s * 0.28);
      SetColor(cr, {1, 1, 1});
      cairo_fill(cr);
      EllipsePath(cr, cx, cy + s * 0.6, s * 0.4, s * 0.25);
      SetColor(cr, tongue);
      cairo_fill(cr);
      cairo_restore(cr);
      GrinPath(cr, cx, cy, s);
      StrokeDark(cr, dark, 3);
      break;
    case kMouthPout:
      EllipsePath(cr, cx, cy, s * 0.2, s * 0.17);
      StrokeDark(cr, dark, 3.5);
      break;
    case kMouthWobble:
      cairo_new_path(cr);
      cairo_move_to(cr, cx - s * 0.6, cy + s * 0.1);
      cairo_curve_to(cr, cx - s * 0.4, cy - s * 0.25, cx - s * 0.2, cy - s * 0.25, cx,
                     cy + s * 0.05);
      cairo_curve_to(cr, cx + s * 0.2, cy + s * 0.3, cx + s * 0.4, cy + s * 0.3, cx + s * 0.6,
                     cy - s * 0.05);
      StrokeDark(cr, dark, 3.5);
      break;
    default:
      break;
  }
}

void DrawCheeks(cairo_t* cr, double w, double h, double spacing) {
  for (double side : {-1.0, 1.0}) {
    // The radius is the distance from the cheek's centre to the box side, less the margin: w = 100
    // and spacing 60 give centres at 20 and 80 and rx = 14. The width must exceed spacing + 12.
    double cx = w / 2 + side * spacing / 2, cy = h / 2, rx = (w - spacing) / 2 - m, ry = h / 2 - m;
    FillRadialEllipse(cr, cx, cy, rx, ry, 0, {{0, 1.0, 0.45, 0.55, 0.6}, {1, 1.0, 0.45, 0.55, 0}});
  }
}

void DrawGlow(cairo_t* cr, double w, double h) {
  Glow(cr, w / 2, h / 2, std::min(w, h) / 2, {1.0, 0.97, 0.85}, 1.0);
}

void DrawSparkle(cairo_t* cr, double w, double h) {
  double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy - r);
  // Both control points coincide near the centre, which pulls the side inward and leaves sharp
  // tips. With r = 20 this side passes only 4 right of and 4 above the centre.
  cairo_curve_to(cr, cx + r * 0.1, cy - r * 0.1, cx + r * 0.1, cy - r * 0.1, cx + r, cy);
  cairo_curve_to(cr, cx + r * 0.1, cy + r * 0.1, cx + r * 0.1, cy + r * 0.1, cx, cy + r);
  cairo_curve_to(cr, cx - r * 0.1, cy + r * 0.1, cx - r * 0.1, cy + r * 0.1, cx - r, cy);
  cairo_curve_to(cr, cx - r * 0.1, cy - r * 0.1, cx - r * 0.1, cy - r * 0.1, cx, cy - r);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 0.9, 1);
  cairo_fill(cr);
  Glow(cr, cx, cy, r * 0.5, {1, 1, 1}, 0.9);
}

}  // namespace artgen
