#include "tools/artgen/contact_sheet.h"

#include <cmath>

#include "tools/artgen/forms.h"
#include "tools/artgen/paint.h"
#include "tools/artgen/png_out.h"
#include "tools/artgen/preview.h"
#include "tools/artgen/text_paint.h"

namespace artgen {
namespace {

constexpr int kWidth = 1620;
constexpr int kCell = 324;

std::vector<cairo_surface_t*> ImagesOf(const ArtOutput& out, const AnimDoc& doc) {
  std::vector<cairo_surface_t*> v;
  for (const std::string& f : doc.images) v.push_back(out.SheetSurface(f));
  return v;
}

void Label(cairo_t* cr, const std::string& text, double cx, double cy) {
  TextStyle s;
  s.size = 20;
  s.color = {0.25, 0.2, 0.35};
  DrawTextCentered(cr, text, cx, cy, s);
}

// Draws an animation's frame in a cell, or a marked gap when it was not made.
void Cell(cairo_t* cr, const ArtOutput& out, const std::string& name, double frame, double x,
          double y, const std::string& label, double scale = 1.0) {
  RoundedRectPath(cr, x + 6, y + 6, kCell - 12, kCell - 12, 18);
  SetColor(cr, {1, 1, 1}, 0.55);
  cairo_fill(cr);
  auto it = out.anims().find(ArtOutput::AnimResource(name));
  if (it != out.anims().end())
    DrawAnimFrame(cr, it->second, ImagesOf(out, it->second), frame, x + kCell / 2.0,
                  y + kCell / 2.0 - 10, scale);
  Label(cr, label, x + kCell / 2.0, y + kCell - 24);
}

}  // namespace

bool WriteContactSheet(const ArtOutput& out, const std::string& file, std::string* error) {
  const int rows_forms = 3, rows_poses = 2;
  const int height = kCell * (rows_forms + rows_poses) + 80;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, height);
  cairo_t* cr = cairo_create(s);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.78, 0.9, 1.0);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.93, 0.98, 0.88);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  TextStyle title;
  title.size = 34;
  DrawTextCentered(cr, "Forms 1 - 13", kWidth / 2.0, 40, title);
  double y0 = 80;
  for (int n = 1; n <= 13; ++n) {
    int i = n - 1;
    Cell(cr, out, Form(n).SetName() + "_stay_1_run", 0, (i % 5) * kCell, y0 + (i / 5) * kCell,
         "g_" + std::to_string(n));
  }
  // A strip of poses of one mid form and the food.
  const struct {
    const char* anim;
    double frame;
    const char* label;
  } poses[] = {
      {"g_5_stay_2_run", 20, "look"},       {"g_5_stay_3_run", 14, "hop"},
      {"g_5_walk_run", 8, "walk"},          {"g_5_attack_1_run", 14, "attack 1"},
      {"g_5_attack_2_run", 21, "attack 2"}, {"g_5_mix_run", 9, "absorb"},
      {"g_5_trans_run", 80, "transform"},   {"g_5_trans_run", 104, "flash"},
      {"g_1_down_run", 10, "food down"},    {"g_1_damage_run", 4, "food thrown"},
  };
  double y1 = y0 + rows_forms * kCell;
  for (std::size_t i = 0; i < std::size(poses); ++i)
    Cell(cr, out, poses[i].anim, poses[i].frame, (i % 5) * kCell, y1 + (i / 5) * kCell,
         poses[i].label);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  bool ok = WriteSurfacePng(s, file);
  cairo_surface_destroy(s);
  if (!ok) *error = "cannot write " + file;
  return ok;
}

}  // namespace artgen
