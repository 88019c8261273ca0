/*
 * Draws one frame in two passes. The first walks the parts in order, combines each matrix and
 * opacity with its parent's and collects the visible parts; the second paints those by priority. A
 * parent must stand before its children in the document, because they read its results from arrays
 * the first pass is still filling. A hidden part still moves and fades its children.
 */
#include "tools/artgen/preview.h"

#include <algorithm>
#include <cmath>

namespace artgen {
namespace {

double Num(const PartDoc& p, const char* tag, double frame, double fallback) {
  auto it = p.keys.find(tag);
  return it == p.keys.end() ? fallback : EvalNumber(it->second, frame, fallback);
}

bool Flag(const PartDoc& p, const char* tag, double frame, bool fallback) {
  auto it = p.keys.find(tag);
  if (it == p.keys.end() || it->second.empty()) return fallback;
  // A frame before the first key takes that key's value; after that the last key at or before the
  // frame wins. With true at 0 and false at 10, frame 9.5 gives true.
  bool v = it->second.front().v.get<bool>();
  for (const AnimKey& k : it->second)
    if (k.t <= frame) v = k.v.get<bool>();
  return v;
}

}  // namespace

void DrawAnimFrame(cairo_t* cr, const AnimDoc& doc, const std::vector<cairo_surface_t*>& images,
                   double frame, double x, double y, double scale) {
  const std::size_t n = doc.parts.size();
  std::vector<cairo_matrix_t> world(n);
  std::vector<double> alpha(n, 1.0);
  struct Draw {
    int prio;
    std::size_t index;
  };
  std::vector<Draw> order;
  cairo_matrix_t outer;  // whatever the caller has set up (a translation into a cell)
  cairo_get_matrix(cr, &outer);
  for (std::size_t i = 0; i < n; ++i) {
    const PartDoc& p = doc.parts[i];
    cairo_matrix_t local;
    cairo_matrix_init_translate(&local, Num(p, "POSX", frame, 0), Num(p, "POSY", frame, 0));
    if (p.type == "Root") {
      // Only movement since frame 0 counts: POSX going from 200 to 230 shifts the sprite by 30.
      cairo_matrix_init_translate(&local, Num(p, "POSX", frame, 0) - Num(p, "POSX", 0, 0),
                                  Num(p, "POSY", frame, 0) - Num(p, "POSY", 0, 0));
    }
    // Angles turn counter-clockwise on screen; this space has y down.
    cairo_matrix_rotate(&local, -Num(p, "ANGL", frame, 0) * M_PI / 180.0);
    double sx = Num(p, "SCAX", frame, 1), sy = Num(p, "SCAY", frame, 1);
    if (Flag(p, "FLPH", frame, false)) sx = -sx;
    cairo_matrix_scale(&local, sx, sy);
    double a = Num(p, "TRAN", frame, 1);
    if (p.parent >= 0) {
      cairo_matrix_multiply(&world[i], &local, &world[static_cast<std::size_t>(p.parent)]);
      a *= alpha[static_cast<std::size_t>(p.parent)];
    } else {
      cairo_matrix_t base;
      cairo_matrix_init(&base, scale, 0, 0, scale, x, y);
      // The caller's matrix is folded in here because cairo_set_matrix below replaces it.
      cairo_matrix_multiply(&base, &base, &outer);
      cairo_matrix_multiply(&world[i], &local, &base);
    }
    alpha[i] = a;
    if (p.type == "Normal" && !Flag(p, "HIDE", frame, true))
      order.push_back({static_cast<int>(Num(p, "PRIO", frame, 0)), i});
  }
  // Stable, so parts of equal priority keep document order and the later one lies on top.
  std::stable_sort(order.begin(), order.end(),
                   [](const Draw& a, const Draw& b) { return a.prio < b.prio; });
  for (const Draw& d : order) {
    const PartDoc& p = doc.parts[d.index];
    if (p.image < 0 || static_cast<std::size_t>(p.image) >= images.size()) continue;
    cairo_surface_t* img = images[static_cast<std::size_t>(p.image)];
    if (!img) continue;
    double ix = p.pic.x + Num(p, "IMGX", frame, 0), iy = p.pic.y + Num(p, "IMGY", frame, 0);
    cairo_save(cr);
    cairo_set_matrix(cr, &world[d.index]);
    cairo_translate(cr, -p.origin_x, -p.origin_y);
    // Without this clip the paint would also show the neighbouring cells of the strip.
    cairo_rectangle(cr, 0, 0, p.pic.w, p.pic.h);
    cairo_clip(cr);
    cairo_set_source_surface(cr, img, -ix, -iy);
    if (p.alpha_blend == "Add") cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_paint_with_alpha(cr, std::clamp(alpha[d.index], 0.0, 1.0));
    cairo_restore(cr);
  }
}

}  // namespace artgen
