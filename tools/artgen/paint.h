// Cairo drawing helpers shared by every picture artgen makes: colours, soft shaded shapes with
// a dark outline of their own hue, highlights, shadows and rounded panels. Sizes are pixels at
// the 540x960 reference screen; the light always comes from the top left.
#pragma once

#include <cairo.h>

#include <initializer_list>
#include <vector>

namespace artgen {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

// Hue in degrees, saturation and lightness 0..1.
Rgb Hsl(double hue, double sat, double light);
// Mixes a toward b by t (0 = a).
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Lighter(Rgb c, double t);  // toward white
Rgb Darker(Rgb c, double t);   // toward black
void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);

struct Point {
  double x = 0, y = 0;
};

// Paths (the current path is replaced).
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
// A closed smooth curve through the points (Catmull-Rom turned into Bezier segments).
void BlobPath(cairo_t* cr, const std::vector<Point>& points);
// A five-pointed star.
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner);
void HeartPath(cairo_t* cr, double cx, double cy, double size);

// Fills the current path with a radial shade from a lighter top-left to the base colour and
// a slightly darker rim, then strokes it with the outline of the base hue (round joins).
// The path is consumed.
void ShadeAndOutline(cairo_t* cr, Rgb base, double outline_width = 3.0);
// Same shade without an outline.
void Shade(cairo_t* cr, Rgb base);
// The dark outline colour of a base colour.
Rgb OutlineOf(Rgb base);
// One colour stop of a radial gradient: at 0 (centre) to 1 (edge), colour and opacity.
struct RadialStop {
  double at, r, g, b, a;
};
// Fills the ellipse of radii rx, ry about (cx, cy), turned by angle (radians), with a radial
// gradient from its centre outward.
void FillRadialEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angle,
                       std::initializer_list<RadialStop> stops);
// A small soft white gloss ellipse.
void Highlight(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.65);
// A soft ellipse of shadow (alpha about 0.25 at its centre).
void SoftShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.25);
// A radial glow fading to transparent.
void Glow(cairo_t* cr, double cx, double cy, double radius, Rgb color, double alpha);

// A rounded panel with a soft drop shadow and a light border.
void Panel(cairo_t* cr, double x, double y, double w, double h, double r, Rgb fill, Rgb border,
           double fill_alpha = 1.0);

}  // namespace artgen
