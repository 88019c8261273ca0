/*
 * Paints one tall PNG for looking over the generated art: the thirteen forms, a grid of poses,
 * strips of motion and four mock-up screens. WriteContactSheet stacks these sections from the top,
 * adding up their y offsets, and the helpers look up animations and sprites by name in the
 * ArtOutput. That output must already be filled, since it lends the surfaces drawn here. Art that
 * was not made is left out of the picture and is not an error.
 */
#include "tools/artgen/contact_sheet.h"

#include <cmath>

#include "tools/artgen/forms.h"
#include "tools/artgen/paint.h"
#include "tools/artgen/png_out.h"
#include "tools/artgen/preview.h"
#include "tools/artgen/sheet.h"
#include "tools/artgen/text_paint.h"

namespace artgen {
namespace {

constexpr int kWidth = 1620;
// Five cells fill the width exactly: 5 * 324 = 1620. The grids below count on this with their i %
// 5 and i / 5.
constexpr int kCell = 324;
constexpr const char* kAtlas = "ui/main";
constexpr double kFormScale = 0.75;

// Keeps the order of doc.images, so an index into that list also picks the right surface here. The
// surfaces are borrowed from out and must not be destroyed.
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

// The forms keep the sizes the game draws them at relative to each other: from form 9 on the
// camera shows 5 units above and below the middle instead of 4, which draws them 0.8 as large.
double FormScale(int n) {
  // From form 9 on this gives 0.75 * 0.8 = 0.6, the 0.8 being 4 / 5 from the two camera heights.
  return n >= 9 ? kFormScale * 0.8 : kFormScale;
}

// Draws an animation's frame in a cell, or a marked gap when it was not made.
void Cell(cairo_t* cr, const ArtOutput& out, const std::string& name, double frame, double x,
          double y, const std::string& label, double scale = 1.0) {
  // The card is inset 6 pixels on each side, which leaves a gap of 12 between neighbours.
  RoundedRectPath(cr, x + 6, y + 6, kCell - 12, kCell - 12, 18);
  SetColor(cr, {1, 1, 1}, 0.55);
  cairo_fill(cr);
  auto it = out.anims().find(ArtOutput::AnimResource(name));
  // The card is already painted and the label follows in any case, so a missing animation shows as
  // an empty, named card. The drawing sits 10 pixels above the cell's middle to make room for the
  // label.
  if (it != out.anims().end())
    DrawAnimFrame(cr, it->second, ImagesOf(out, it->second), frame, x + kCell / 2.0,
                  y + kCell / 2.0 - 10, scale);
  Label(cr, label, x + kCell / 2.0, y + kCell - 24);
}

// An atlas sprite centred on (cx, cy) at a scale.
void Sprite(cairo_t* cr, const ArtOutput& out, const std::string& name, double cx, double cy,
            double scale) {
  auto atlas = out.atlases().find(kAtlas);
  // A missing atlas or sprite draws nothing, so the rest of the screen still appears.
  if (atlas == out.atlases().end()) return;
  auto it = atlas->second.find(name);
  if (it == atlas->second.end()) return;
  const PixelRect& r = it->second;
  cairo_save(cr);
  // The shift comes before the scaling, so it is in sheet pixels: a sprite 100 wide at scale 0.5
  // starts 25 left of cx. After cairo_scale, lengths are in atlas pixels.
  cairo_translate(cr, cx - r.w * scale / 2, cy - r.h * scale / 2);
  cairo_scale(cr, scale, scale);
  // The clip keeps the sprite's neighbours on the atlas from being painted too.
  cairo_rectangle(cr, 0, 0, r.w, r.h);
  cairo_clip(cr);
  // Moving the atlas by -r.x, -r.y puts the sprite's own corner at the origin, under the clip.
  cairo_set_source_surface(cr, out.AtlasSurface(kAtlas), -r.x, -r.y);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Like Cell but without card or label: a frame centred on a point, or nothing when the animation
// was not made.
void Anim(cairo_t* cr, const ArtOutput& out, const std::string& name, double frame, double x,
          double y, double scale) {
  auto it = out.anims().find(ArtOutput::AnimResource(name));
  if (it != out.anims().end())
    DrawAnimFrame(cr, it->second, ImagesOf(out, it->second), frame, x, y, scale);
}

// Mock-ups of the screens at half size (270 x 480), laid out as the game lays them out.
void Screens(cairo_t* cr, const ArtOutput& out, double x0, double y0) {
  const double s = 0.5, W = 540 * s;
  // Opens screen i: saves the state, moves the origin to the screen's corner and clips to 270 x
  // 480. The screens start at x0 + 27, 351, 675 and 999. Each block below must end with its own
  // cairo_restore, or the next screen would be shifted and clipped by the one before.
  auto screen = [&](int i) {
    cairo_save(cr);
    cairo_translate(cr, x0 + i * (W + 54) + 27, y0);
    cairo_rectangle(cr, 0, 0, W, 960 * s);
    cairo_clip(cr);
  };
  // The field with the creature, foods, gauge and icons.
  screen(0);
  // Later calls paint over earlier ones, so the background comes first here and in the other
  // screens. Positions are in game pixels of a 540 x 960 screen, times s.
  Sprite(cr, out, "bg_main", W / 2, 480 * s, s);
  Anim(cr, out, "x_exp_gauge_run", 180, W / 2, 60 * s, s * 0.8);
  const char* icons[] = {"icon_nimbet", "icon_tweet", "screenshot", "bt_g_reward"};
  for (int i = 0; i < 4; ++i) Sprite(cr, out, icons[i], (70 + i * 133) * s, 150 * s, s * 0.8);
  // Each entry is x, y and the frame to show; the different frames keep the foods from all holding
  // the same pose.
  const double foods[][3] = {{110, 640, 0}, {420, 610, 20}, {200, 820, 40}, {460, 860, 10}};
  for (const auto& f : foods) Anim(cr, out, "g_1_stay_1_run", f[2], f[0] * s, f[1] * s, s * 0.6);
  Anim(cr, out, "g_1_down_run", 10, 330 * s, 760 * s, s * 0.6);
  Anim(cr, out, "g_6_walk_run", 6, 270 * s, 690 * s, s * 0.9);
  cairo_restore(cr);
  // The book on form 9.
  screen(1);
  Sprite(cr, out, "bg_book", W / 2, 480 * s, s);
  Sprite(cr, out, "panel_book", W / 2, 430 * s, s);
  Sprite(cr, out, "book_title_en", W / 2, 90 * s, s);
  Sprite(cr, out, "icon_current_en", W / 2, 170 * s, s * 0.8);
  Anim(cr, out, "g_9_stay_1_run", 0, W / 2, 330 * s, s * 0.8);
  Sprite(cr, out, "b_prev", 50 * s, 330 * s, s);
  Sprite(cr, out, "b_next", 490 * s, 330 * s, s);
  Anim(cr, out, "x_comp_gauge_run_en", 62, W / 2 - 130 * s, 520 * s, s);
  Sprite(cr, out, "panel_text", W / 2, 640 * s, s);
  Sprite(cr, out, "b_back_en", 100 * s, 840 * s, s);
  Sprite(cr, out, "b_vol_on_en", 270 * s, 840 * s, s * 0.8);
  Anim(cr, out, "x_botton_info_run", 20, 420 * s, 840 * s, s);
  cairo_restore(cr);
  // The ending's final tableau.
  screen(2);
  Sprite(cr, out, "bg_ending", W / 2, 480 * s, s);
  Anim(cr, out, "ending_A_3_run", 20, W / 2, 420 * s, s * 0.9);
  Anim(cr, out, "update_info_2_run_en", 12, 160 * s, 120 * s, s);
  Sprite(cr, out, "panel_last", W / 2, 700 * s, s);
  const char* ending_icons[] = {"icon_retry_en", "icon_nimbet_en", "icon_tweet_en"};
  for (int i = 0; i < 3; ++i) Sprite(cr, out, ending_icons[i], (120 + i * 150) * s, 880 * s, s);
  cairo_restore(cr);
  // A confirmation over the field.
  screen(3);
  Sprite(cr, out, "bg_ending", W / 2, 480 * s, s);
  Anim(cr, out, "ending_2_run", 30, W / 2, 560 * s, s);
  Sprite(cr, out, "panel_dialog", W / 2, 300 * s, s);
  Sprite(cr, out, "info_retry_str", W / 2, 260 * s, s * 0.95);
  Sprite(cr, out, "b_yes", 160 * s, 410 * s, s * 0.9);
  Sprite(cr, out, "b_no", 380 * s, 410 * s, s * 0.9);
  Sprite(cr, out, "info_tobbin_1", W / 2, 780 * s, s);
  cairo_restore(cr);
}

}  // namespace

bool WriteContactSheet(const ArtOutput& out, const std::string& file, std::string* error) {
  const int rows_forms = 3, rows_poses = 3, strip_rows = 3;
  const int strip_h = kCell / 2;
  // Six rows of cells, 80 for the heading, 540 for the screens (480 plus 30 above and below) and
  // three strips of 162 make 1944 + 80 + 540 + 486 = 3050. A row added to a section must be added
  // to its count here, or the bottom is cut off.
  const int height = kCell * (rows_forms + rows_poses) + 80 + 540 + strip_rows * strip_h;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, height);
  cairo_t* cr = cairo_create(s);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.78, 0.9, 1.0);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.93, 0.98, 0.88);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  // The context holds its own reference to the pattern, so this one can be given up now.
  cairo_pattern_destroy(sky);
  TextStyle title;
  title.size = 34;
  DrawTextCentered(cr, "Forms 1 - 13", kWidth / 2.0, 40, title);
  double y0 = 80;
  for (int n = 1; n <= 13; ++n) {
    // Forms count from 1 and cells from 0: form 9 is cell 8, in column 3 of row 1. Thirteen forms
    // take three rows, the last with three cells.
    int i = n - 1;
    Cell(cr, out, Form(n).SetName() + "_stay_1_run", 0, (i % 5) * kCell, y0 + (i / 5) * kCell,
         "g_" + std::to_string(n), FormScale(n));
  }
  // A strip of poses of one mid form and the food.
  const double last = FormScale(11);
  // The fifteen entries fill the three rows of poses exactly; one more would land on the motion
  // strips below unless rows_poses grows.
  const struct {
    const char* anim;
    double frame;
    const char* label;
    double scale;
  } poses[] = {
      {"g_5_stay_2_run", 20, "look", 1},
      {"g_5_stay_3_run", 14, "hop", 1},
      {"g_5_walk_run", 8, "walk", 1},
      {"g_5_attack_1_run", 14, "attack 1", 1},
      {"g_5_attack_2_run", 8, "attack 2", 1},
      {"g_5_mix_run", 9, "absorb", 1},
      {"g_5_trans_run", 80, "transform", 1},
      {"g_5_trans_run", 104, "flash", 1},
      {"g_1_down_run", 10, "food down", 1},
      {"g_1_damage_run", 4, "food thrown", 1},
      {"ending_1_run", 20, "ending 1", last},
      {"ending_2_run_es", 30, "ending 2", last},
      {"ending_3_run", 30, "ending 3", last},
      {"ending_A_1_run", 20, "ending A 1", last},
      {"ending_B_2_run", 40, "ending B 2", last},
  };
  double y1 = y0 + rows_forms * kCell;
  for (std::size_t i = 0; i < std::size(poses); ++i)
    Cell(cr, out, poses[i].anim, poses[i].frame, (i % 5) * kCell, y1 + (i / 5) * kCell,
         poses[i].label, poses[i].scale);
  // Motion strips: ten frames across one pass, at half size (form 9 as the game draws it).
  const struct {
    const char* anim;
    // The length of one pass in frames, which the loop below divides into ten steps.
    int frames;
    double scale;
  } strips[] = {{"g_2_walk_run", 30, 0.5}, {"g_9_attack_2_run", 15, 0.4}, {"g_4_mix_run", 18, 0.5}};
  double y2 = y1 + rows_poses * kCell;
  for (int r = 0; r < strip_rows; ++r)
    for (int k = 0; k < 10; ++k) {
      // Spreads ten samples over the pass without reaching its end, then floors them to whole
      // frames: 15 frames give 0, 1, 3, 4, 6, 7, 9, 10, 12, 13.
      double f = strips[r].frames * k / 10.0;
      // Samples stand half a cell (162 pixels) apart with the first centred at 81, so ten fill the
      // width.
      Anim(cr, out, strips[r].anim, std::floor(f), k * kCell / 2.0 + kCell / 4.0,
           y2 + r * strip_h + strip_h / 2.0, strips[r].scale);
    }
  Screens(cr, out, 0, y2 + strip_rows * strip_h + 30);
  cairo_destroy(cr);
  // Finishes any pending drawing before the surface's pixels are read for the PNG.
  cairo_surface_flush(s);
  bool ok = WriteSurfacePng(s, file);
  // Destroyed before the result is looked at, so a failed write frees the surface as well.
  cairo_surface_destroy(s);
  if (!ok) *error = "cannot write " + file;
  return ok;
}

}  // namespace artgen
