/*
 * Lays one creature out from the measures in its FormStyle and fills a sheet of pictures and the
 * rig that places them. Most sizes and places are fractions of the body's width or height, so the
 * same rules fit forms of different size. A Builder carries the sheet and the rig through the
 * helpers: a drawing goes onto the sheet under a name, and the rig parts that show it refer to
 * that name. Shadow, feet, flowers and effects hang from root at the body's centre; the rest hang
 * from body_group on the ground, so their heights start from -G.
 */
#include "tools/artgen/creature_art.h"

#include <cmath>

#include "tools/artgen/creature_pictures.h"

namespace artgen {
namespace {

constexpr double m = kPictureMargin;

// Rounds halves away from zero, so x and -x land equally far from the centre: 12.5 gives 13 and
// -12.5 gives -13. This keeps left and right parts symmetric.
int Px(double v) {
  return static_cast<int>(std::lround(v));
}

// Drawing priorities, back to front.
enum Prio {
  kPrioShadow = 0,
  kPrioGround = 1,
  kPrioCape = 2,
  kPrioWing = 3,
  kPrioBack = 4,
  kPrioBehindHead = 5,
  kPrioFeet = 6,
  kPrioBody = 7,
  kPrioFace = 8,
  kPrioFront = 9,
  kPrioHalo = 10,
  kPrioGlow = 30,
};

// Refers to the caller's form, sheet and rig without owning them. The draw functions capture the
// form by reference too, so the FormStyle must stay alive for as long as the sheet may still call
// them.
struct Builder {
  const FormStyle& f;
  Sheet& sheet;
  Rig& rig;
  double W, H, G;

  // A picture w x h with its origin at (ox, oy) of the box, placed at (x, y) under parent.
  void Part(const std::string& role, const std::string& parent, const std::string& picture,
            double ox, double oy, double x, double y, int prio, bool mirrored = false,
            const std::string& blend = "Mix", int stride = 0, bool visible = true) {
    RigPart p;
    p.picture = picture;
    p.doc.origin_x = Px(ox);
    p.doc.origin_y = Px(oy);
    p.doc.alpha_blend = blend;
    p.x = Px(x);
    p.y = Px(y);
    p.prio = prio;
    p.mirrored = mirrored;
    p.cell_stride = stride;
    p.visible = visible;
    rig.Add(role, "Normal", parent, std::move(p));
  }
  void Picture(const std::string& name, double w, double h, std::function<void(cairo_t*)> draw) {
    sheet.Add(name, Px(w), Px(h), std::move(draw));
  }
  // A left/right pair of one picture; (x, y) is the left one's place.
  void Pair(const std::string& role, const std::string& picture, double ox, double oy, double x,
            double y, int prio) {
    // The right part reuses the left one's picture and origin with x negated and the mirror flag
    // set. Motions key the two by these suffixed names, such as ear_l.
    Part(role + "_l", "body_group", picture, ox, oy, x, y, prio);
    Part(role + "_r", "body_group", picture, ox, oy, -x, y, prio, true);
  }
};

void AddFace(Builder& b) {
  const FormStyle& f = b.f;
  double W = b.W, H = b.H, G = b.G;
  double eye_w = W * 0.17, eye_h = W * 0.21, spacing = W * 0.36;
  double cw = spacing + eye_w * 1.3 + 2 * m, ch = eye_h * 1.35 + 2 * m;
  // Cells are stacked downward with two spare rows in each stride. With ch at 44.4 the stride is
  // 46, so cell 3 starts at row 138 and the strip is 230 tall.
  int stride = Px(ch) + 2;
  b.Picture("eyes", cw, stride * kEyeCells,
            [&f, cw, ch, stride, spacing, eye_w, eye_h](cairo_t* cr) {
              for (int c = 0; c < kEyeCells; ++c) {
                // The clip is set in strip coordinates before the origin moves to the cell.
                // Restoring undoes both; without it the next clip would be intersected with this
                // one and the following cells would stay empty.
                cairo_save(cr);
                cairo_rectangle(cr, 0, c * stride, cw, ch);
                cairo_clip(cr);
                cairo_translate(cr, 0, c * stride);
                DrawEyes(cr, f, c, cw, ch, spacing, eye_w, eye_h);
                cairo_restore(cr);
              }
            });
  b.Part("eyes", "body_group", "eyes", cw / 2, ch / 2, 0, -G - H * 0.07, kPrioFace, false, "Mix",
         stride);

  double mw = W * 0.26 + 2 * m, mh = W * 0.22 + 2 * m;
  int mstride = Px(mh) + 2;
  b.Picture("mouth", mw, mstride * kMouthCells, [&f, mw, mh, mstride](cairo_t* cr) {
    for (int c = 0; c < kMouthCells; ++c) {
      cairo_save(cr);
      cairo_rectangle(cr, 0, c * mstride, mw, mh);
      cairo_clip(cr);
      cairo_translate(cr, 0, c * mstride);
      DrawMouth(cr, f, c, mw, mh);
      cairo_restore(cr);
    }
  });
  b.Part("mouth", "body_group", "mouth", mw / 2, mh / 2, 0, -G + H * 0.15, kPrioFace, false, "Mix",
         mstride);

  double kw = spacing + W * 0.42, kh = W * 0.1 + 2 * m;
  b.Picture("cheeks", kw, kh,
            [kw, kh, spacing](cairo_t* cr) { DrawCheeks(cr, kw, kh, spacing * 1.45); });
  b.Part("cheeks", "body_group", "cheeks", kw / 2, kh / 2, 0, -G + H * 0.1, kPrioFace);
}

// A cape, ears, a tail, horns and fins.
void AddSoftFeatures(Builder& b) {
  const FormStyle& f = b.f;
  double W = b.W, H = b.H, G = b.G;
  using F = Feature;
  if (f.Has(F::Cape)) {
    // From the shoulders, either side of the head, down to the ground.
    double w = W * 1.5, h = H * 1.1;
    b.Picture("cape", w, h, [&f, w, h](cairo_t* cr) { DrawCape(cr, f, w, h); });
    b.Part("cape", "body_group", "cape", w / 2, m, 0, -G - H * 0.42, kPrioCape);
  }
  if (f.Has(F::Ears)) {
    double w = W * 0.3, h = H * 0.4;
    b.Picture("ear", w, h, [&f, w, h](cairo_t* cr) { DrawEar(cr, f, w, h); });
    b.Pair("ear", "ear", w * 0.55, h - m, -W * 0.26, -G - H * 0.3, kPrioBehindHead);
  }
  if (f.Has(F::Tail)) {
    double w = W * 0.5, h = H * 0.5;
    b.Picture("tail", w, h, [&f, w, h](cairo_t* cr) { DrawTail(cr, f, w, h); });
    b.Part("tail", "body_group", "tail", m, h * 0.62, W * 0.34, -G + H * 0.12, kPrioBack);
  }
  if (f.Has(F::Horns) || f.Has(F::BigHorns)) {
    // A form flagged with both kinds gets one pair, the big one, since both share the same picture
    // and part names.
    bool big = f.Has(F::BigHorns);
    double w = W * (big ? 0.26 : 0.17), h = H * (big ? 0.42 : 0.3);
    b.Picture("horn", w, h, [&f, w, h, big](cairo_t* cr) { DrawHorn(cr, f, w, h, big); });
    b.Pair("horn", "horn", w * 0.55, h - m, -W * (big ? 0.24 : 0.2), -G - H * 0.36,
           kPrioBehindHead);
  }
  if (f.Has(F::Fins)) {
    double w = W * 0.32, h = H * 0.4;
    b.Picture("fin", w, h, [&f, w, h](cairo_t* cr) { DrawSideFin(cr, f, w, h); });
    b.Pair("fin", "fin", w - m, h * 0.5, -W * 0.44, -G + H * 0.02, kPrioBack);
    double tw = W * 0.3, th = H * 0.32;
    b.Picture("fin_top", tw, th, [&f, tw, th](cairo_t* cr) { DrawTopFin(cr, f, tw, th); });
    b.Part("fin_top", "body_group", "fin_top", tw / 2, th - m, 0, -G - H * 0.4, kPrioBehindHead);
  }
}

// Spikes, a shell, wings, a crown, a gem, a halo and flowers at its feet.
void AddHardFeatures(Builder& b) {
  const FormStyle& f = b.f;
  double W = b.W, H = b.H, G = b.G;
  using F = Feature;
  if (f.Has(F::Spikes)) {
    double w = W * 0.85, h = H * 0.34;
    b.Picture("spikes", w, h, [&f, w, h](cairo_t* cr) { DrawSpikes(cr, f, w, h); });
    b.Part("spikes", "body_group", "spikes", w / 2, h - m, 0, -G - H * 0.3, kPrioBack);
  }
  if (f.Has(F::Shell)) {
    // A dome over its back: its rim shows around the head and shoulders.
    double w = W * 1.24, h = H * 1.12;
    b.Picture("shell", w, h, [&f, w, h](cairo_t* cr) { DrawShell(cr, f, w, h); });
    b.Part("shell", "body_group", "shell", w / 2, h / 2, 0, -G - H * 0.16, kPrioBack);
  }
  if (f.Has(F::Wings) || f.Has(F::FeatherWings) || f.Has(F::BatWings)) {
    bool feather = f.Has(F::FeatherWings), bat = f.Has(F::BatWings);
    // The wing_size factor counts for plain wings only. With W at 200 and wing_size at 1.5 a plain
    // wing is 200 * 0.45 * 1.5 = 135 wide, while a feather or bat wing is 144 whatever the factor.
    double k = feather || bat ? 1.0 : f.wing_size;
    double w = W * (feather || bat ? 0.72 : 0.45) * k, h = H * (feather || bat ? 0.75 : 0.52) * k;
    b.Picture("wing", w, h, [&f, w, h, feather, bat](cairo_t* cr) {
      if (feather)
        DrawFeatherWing(cr, f, w, h);
      else if (bat)
        DrawBatWing(cr, f, w, h);
      else
        DrawWing(cr, f, w, h);
    });
    // Under a shell the wings come out from beneath its rim, higher up.
    double y = f.Has(F::Shell) ? -G - H * 0.22 : -G - H * 0.02;
    b.Pair("wing", "wing", w - m, h * 0.78, -W * 0.3, y, kPrioWing);
  }
  if (f.Has(F::Crown)) {
    double w = W * 0.36, h = H * 0.26;
    b.Picture("crown", w, h, [&f, w, h](cairo_t* cr) { DrawCrown(cr, f, w, h); });
    b.Part("crown", "body_group", "crown", w / 2, h - m, 0, -G - H * 0.38, kPrioFront);
  }
  if (f.Has(F::Gem)) {
    double s = W * 0.11 + 2 * m;
    b.Picture("gem", s, s * 1.2, [&f, s](cairo_t* cr) { DrawGem(cr, f, s, s * 1.2); });
    b.Part("gem", "body_group", "gem", s / 2, s * 0.6, 0, -G - H * 0.3, kPrioFace);
  }
  if (f.Has(F::Halo)) {
    double w = W * 0.55, h = H * 0.16 + 2 * m;
    b.Picture("halo", w, h, [w, h](cairo_t* cr) { DrawHalo(cr, w, h); });
    b.Part("halo", "body_group", "halo", w / 2, h / 2, 0, -G - H * 0.66, kPrioHalo);
  }
  if (f.Has(F::Flowers)) {
    double w = W * 1.3, h = H * 0.4;
    b.Picture("flowers", w, h, [&f, w, h](cairo_t* cr) { DrawFlowers(cr, f, w, h); });
    // Hung from root and not from body_group, so the flowers keep still while the body breathes or
    // turns; the height is therefore G itself.
    b.Part("flowers", "root", "flowers", w / 2, h * 0.6, 0, G, kPrioGround);
  }
}

// The features in a fixed order: what a form has, it adds to its rig.
void AddFeatures(Builder& b) {
  AddSoftFeatures(b);
  AddHardFeatures(b);
}

}  // namespace

Rig BuildCreatureRig(const FormStyle& f, const std::string& image_file, Sheet& sheet,
                     CreatureGeometry* geometry) {
  Rig rig(image_file);
  double W = f.body_w, H = f.body_h;
  // The foot height also sets the ground line. With H at 100 a foot is 22 high and the ground lies
  // 50 + 7.7 = 57.7 below the centre; for a floating form it lies 80 below, which leaves a gap of
  // 30 under the body.
  double fw = W * 0.3, fh = H * 0.22;
  // The origin is the body's centre; the ground lies below it.
  double G = f.floating ? H / 2 + H * 0.3 : H / 2 + fh * 0.35;
  Builder b{f, sheet, rig, W, H, G};
  geometry->ground = G;
  geometry->width = W;
  geometry->height = H;

  RigPart root;
  rig.Add("root", "Root", "", root);

  double sw = W * (f.floating ? 0.75 : 0.95) + 2 * m, sh = H * 0.2 + 2 * m;
  b.Picture("shadow", sw, sh, [sw, sh](cairo_t* cr) { DrawShadow(cr, sw, sh); });
  b.Part("shadow", "root", "shadow", sw / 2, sh / 2, 0, G, kPrioShadow);

  if (!f.floating) {
    double pw = fw + 2 * m, ph = fh + 2 * m;
    b.Picture("foot", pw, ph, [&f, pw, ph](cairo_t* cr) { DrawFoot(cr, f, pw, ph); });
    b.Part("foot_l", "root", "foot", pw / 2, ph / 2, -W * 0.22, G - fh * 0.45, kPrioFeet);
    b.Part("foot_r", "root", "foot", pw / 2, ph / 2, W * 0.22, G - fh * 0.45, kPrioFeet, true);
  }

  // Everything above the feet hangs from one transform-only part on the ground, so a squash
  // or a breath keeps the creature standing on its feet.
  RigPart group;
  // Rounded by the same rule as Px, so the body's own -G cancels it exactly: with G at 57.7 the
  // group sits at 58 and the body at -58. The Null type also keeps the group out of Transform's
  // tinting.
  group.y = static_cast<int>(std::lround(G));
  rig.Add("body_group", "Null", "root", group);

  double bw = W + 2 * m, bh = H + 2 * m;
  b.Picture("body", bw, bh, [&f, bw, bh](cairo_t* cr) { DrawBody(cr, f, bw, bh); });
  b.Part("body", "body_group", "body", bw / 2, bh / 2, 0, -G, kPrioBody);

  AddFace(b);
  double aw = W * 0.2 + 2 * m, ah = W * 0.15 + 2 * m;
  b.Picture("arm", aw, ah, [&f, aw, ah](cairo_t* cr) { DrawArm(cr, f, aw, ah); });
  b.Part("arm_l", "body_group", "arm", aw - m - 4, ah / 2, -W * 0.42, -G + H * 0.14, kPrioFront);
  b.Part("arm_r", "body_group", "arm", aw - m - 4, ah / 2, W * 0.42, -G + H * 0.14, kPrioFront,
         true);
  AddFeatures(b);

  // Effects, hidden until a motion lights them.
  double gs = 128;
  // Transform divides body_w by 128 to scale the glow, so this picture size and that divisor must
  // change together.
  b.Picture("glow", gs, gs, [gs](cairo_t* cr) { DrawGlow(cr, gs, gs); });
  b.Part("glow", "root", "glow", gs / 2, gs / 2, 0, 0, kPrioGlow, false, "Add", 0, false);
  double ss = 40;
  b.Picture("sparkle", ss, ss, [ss](cairo_t* cr) { DrawSparkle(cr, ss, ss); });
  // Rest places as fractions of W and H from the body's centre. Motions offset the sparkles from
  // here, so moving one also shifts where it pops in the attacks and the absorb.
  const double spots[3][2] = {{-0.55, -0.45}, {0.6, -0.2}, {-0.2, 0.45}};
  for (int i = 0; i < 3; ++i)
    b.Part("sparkle_" + std::to_string(i + 1), "root", "sparkle", ss / 2, ss / 2, W * spots[i][0],
           H * spots[i][1], kPrioGlow + 1, false, "Add", 0, false);
  return rig;
}

}  // namespace artgen
