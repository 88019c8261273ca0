// The ending: the last normal form's three poses while the voice speaks to it, and the two
// ways it turns into a final form ("A": the bright one, "B": the dark one), each in three
// steps: glowing, emerging from the light, the final tableau.
#include <cmath>

#include "tools/artgen/creature_art.h"
#include "tools/artgen/creature_motion.h"
#include "tools/artgen/ending_pictures.h"
#include "tools/artgen/forms.h"
#include "tools/artgen/screen_art.h"
#include "tools/artgen/sheet.h"
#include "tools/artgen/ui_pictures.h"

namespace artgen {
namespace {

// Builds a part whose picture comes from image 1, the effects sheet; the creature's own parts use
// image 0. The point (ox, oy) inside the picture lands on (x, y). With visible = false the part
// stays out of sight until an animation calls Show on it.
RigPart Fx(const std::string& picture, int ox, int oy, int x, int y, int prio,
           const std::string& blend, bool visible = true) {
  RigPart p;
  p.picture = picture;
  p.doc.image = 1;
  p.doc.origin_x = ox;
  p.doc.origin_y = oy;
  p.doc.alpha_blend = blend;
  p.x = x;
  p.y = y;
  p.prio = prio;
  p.visible = visible;
  return p;
}

// A form's rig on its own sheet (laid out again, not redrawn) plus the ending's effects.
bool EndingRig(int form, const Sheet& fx, bool dark_rays, Rig* out, CreatureGeometry* geo,
               std::string* error) {
  const FormStyle& f = Form(form);
  // The size has to match the sheet in MakeCreatureSet, because the positions found here are used
  // with the image file written there.
  Sheet layout(512);
  Rig rig = BuildCreatureRig(f, f.SetName() + ".png", layout, geo);
  if (!layout.Pack(error, false) || !rig.PlacePictures(layout, error)) return false;
  rig.AddImage(kEndingFxFile);
  int h = static_cast<int>(f.body_h), w = static_cast<int>(f.body_w);
  rig.Add("rays", "Normal", "root",
          Fx(dark_rays ? "rays_dark" : "rays", 128, 128, 0, 0, -5, "Add", false));
  rig.Add("flash", "Normal", "root", Fx("flash", 64, 64, 0, 0, 40, "Add", false));
  // The mark and the bubble sit just above the head, to its right.
  rig.Add("exclaim", "Normal", "root",
          Fx("exclaim", 32, 84, w * 2 / 5, -h * 11 / 20, 41, "Mix", false));
  rig.Add("bubble", "Normal", "root", Fx("bubble", 50, 96, w / 5, -h * 11 / 20, 41, "Mix", false));
  // The motes stand evenly about the root: with h = 180 their x offsets are -90, -30, 30 and 90,
  // and y is 60.
  for (int i = 0; i < 4; ++i)
    rig.Add("mote_" + std::to_string(i), "Normal", "root",
            Fx("mote", 12, 12, (i - 2) * h / 3 + h / 6, h / 3, 42, "Add", false));
  // The last argument is the image index, so this pass places the effects, after the earlier one
  // placed the creature's parts.
  if (!rig.PlacePictures(fx, error, 1)) return false;
  *out = std::move(rig);
  return true;
}

// Tints every drawn part of the creature toward a colour.
void TintAll(Motion& mo, const Rig& rig, int t, Rgb c, double rate) {
  for (const RigPart& p : rig.parts()) {
    // Effects on image 1 keep their own colours, and so do parts hidden at rest. Calling rfind
    // with position 0 is a prefix test, so it skips names that start with "sparkle".
    if (p.doc.type != "Normal" || p.doc.image != 0 || !p.visible || p.doc.name == "shadow" ||
        p.doc.name == "glow" || p.doc.name.rfind("sparkle", 0) == 0)
      continue;
    mo.Tint(p.doc.name, t, c, rate);
  }
}

// Motes of light rising around the creature one after the other; each has risen and faded
// before the loop closes, so the loop joins seamlessly.
void Motes(Motion& mo, int n, double height) {
  for (int i = 0; i < 4; ++i) {
    std::string role = "mote_" + std::to_string(i);
    // With n = 60 the motes start at frames 0, 7, 15 and 22 and end 30 frames later, the last one
    // at 52.
    const int t0 = i * n / 8, t1 = t0 + n / 2;
    mo.Show(role, 0, true);
    mo.Fade(role, 0, 0, Ease::Linear);
    mo.MoveY(role, 0, 0, Ease::Linear);
    mo.Fade(role, t0, 0, Ease::Linear);
    mo.MoveY(role, t0, 0, Ease::Linear);
    mo.Fade(role, t0 + n / 8, 1, Ease::Linear);
    mo.Fade(role, t1, 0, Ease::Step);
    mo.MoveY(role, t1, -height, Ease::Step);
    // The mote is already transparent at t1, so its jump back to the bottom one frame later goes
    // unseen.
    mo.MoveY(role, t1 + 1, 0, Ease::Step);
    mo.Fade(role, n, 0, Ease::Step);
    mo.MoveY(role, n, 0, Ease::Step);
  }
}

// Light rays behind the creature, swaying to and fro and breathing.
void Rays(Motion& mo, int n, double scale, double alpha) {
  // The rays are hidden in the rig, so they must be shown first. The turn and scale at n repeat
  // those at 0, which lets frame n - 1 lead back into frame 0.
  mo.Show("rays", 0, true);
  mo.Turn("rays", 0, -8);
  mo.Turn("rays", n / 2, 8);
  mo.Turn("rays", n, -8);
  mo.Scale("rays", 0, scale, scale);
  mo.Scale("rays", n / 2, scale * 1.08, scale * 1.08);
  mo.Scale("rays", n, scale, scale);
  mo.Fade("rays", 0, alpha);
}

// A start of surprise: the eyes open at frame 6 and the body hops between 0 and 16. The mark
// overshoots to 1.15 before settling at 1, and has faded out by 56, ahead of the last frame, 59.
// Breathing begins only once the hop has landed.
AnimDoc Pose1(const Rig& rig, const FormStyle& f) {
  Motion mo(rig, "ending_1_run", 59);
  mo.Move("root", 0, 0, 0);
  mo.Move("root", 8, 0, -f.body_h * 0.12, Ease::Out);
  mo.Move("root", 16, 0, 0, Ease::In);
  mo.Cell("eyes", 0, kEyeClosed);
  mo.Cell("eyes", 6, kEyeOpen);
  mo.Cell("mouth", 6, kMouthOpen);
  mo.Move("eyes", 6, 0, 0);
  mo.Move("eyes", 20, 0, -f.body_h * 0.04);
  mo.Show("exclaim", 8, true);
  mo.Scale("exclaim", 8, 0.2, 0.2, Ease::Out);
  mo.Scale("exclaim", 14, 1.15, 1.15);
  mo.Scale("exclaim", 18, 1, 1);
  mo.Fade("exclaim", 44, 1);
  mo.Fade("exclaim", 56, 0);
  mo.Cell("mouth", 40, kMouthPout);
  Breathe(mo, f, 16, 59, 0.02);
  return mo.Finish();
}

// A loop of 120 frames in which the creature looks about under its speech bubble. The keys at 120
// lie one past the last frame and repeat those at 0, so the loop closes. The suffix only names the
// animation; the caller has already put that language's bubble into the rig.
AnimDoc Pose2(const Rig& rig, const FormStyle& f, const std::string& suffix) {
  Motion mo(rig, "ending_2_run" + suffix, 119);
  Breathe(mo, f, 0, 60);
  Breathe(mo, f, 60, 120);
  FeatureIdle(mo, 0, 120);
  mo.Move("eyes", 0, -f.body_w * 0.04, -f.body_h * 0.04);
  mo.Move("eyes", 60, f.body_w * 0.03, -f.body_h * 0.05);
  mo.Move("eyes", 120, -f.body_w * 0.04, -f.body_h * 0.04);
  mo.Turn("body_group", 0, 4);
  mo.Turn("body_group", 60, -3);
  mo.Turn("body_group", 120, 4);
  mo.Cell("mouth", 0, kMouthPout);
  Blink(mo, 50);
  Blink(mo, 100);
  mo.Show("bubble", 0, true);
  mo.MoveY("bubble", 0, 0);
  mo.MoveY("bubble", 60, -6);
  mo.MoveY("bubble", 120, 0);
  return mo.Finish();
}

AnimDoc Pose3(const Rig& rig, const FormStyle& f) {
  Motion mo(rig, "ending_3_run", 59);
  TintAll(mo, rig, 0, {1, 1, 0.9}, 0.15);
  TintAll(mo, rig, 30, {1, 1, 0.9}, 0.45);
  TintAll(mo, rig, 60, {1, 1, 0.9}, 0.15);
  // A fast tremble: the body swings from 2.5 to -2.5 degrees and back every 6 frames, ten times in
  // all. The key at 60 returns it to the starting angle.
  for (int t = 0; t < 60; t += 6) {
    mo.Turn("body_group", t, 2.5);
    mo.Turn("body_group", t + 3, -2.5);
  }
  mo.Turn("body_group", 60, 2.5);
  mo.Cell("eyes", 0, kEyeClosed);
  mo.Cell("mouth", 0, kMouthPout);
  Rays(mo, 60, f.body_w / 150.0, 0.7);
  Motes(mo, 60, f.body_h);
  return mo.Finish();
}

// Serves both endings, since the last normal form glows alike whichever way it turns; only the
// name differs. Tint, lift and flash all peak at frame 30 and return to their first values at 60.
AnimDoc Glowing(const Rig& rig, const FormStyle& f, const std::string& name) {
  Motion mo(rig, name, 59);
  TintAll(mo, rig, 0, {1, 1, 1}, 0.55);
  TintAll(mo, rig, 30, {1, 1, 1}, 0.85);
  TintAll(mo, rig, 60, {1, 1, 1}, 0.55);
  mo.Move("root", 0, 0, 0);
  mo.Move("root", 30, 0, -f.body_h * 0.1);
  mo.Move("root", 60, 0, 0);
  mo.Cell("eyes", 0, kEyeClosed);
  mo.Show("flash", 0, true);
  // The flash picture has a radius of 64, so at scale g its light reaches one body width from the
  // centre. For a width of 194, g is about 3.03.
  double g = f.body_w / 64.0;
  mo.Scale("flash", 0, g * 1.3, g * 1.3);
  mo.Scale("flash", 30, g * 1.6, g * 1.6);
  mo.Scale("flash", 60, g * 1.3, g * 1.3);
  mo.Fade("flash", 0, 0.45);
  mo.Fade("flash", 30, 0.7);
  mo.Fade("flash", 60, 0.45);
  Rays(mo, 60, f.body_w / 110.0, 0.9);
  Motes(mo, 60, f.body_h * 1.2);
  return mo.Finish();
}

// Runs on a final form's rig. Tint and flash are strongest at both ends of the loop and weakest at
// frame 45, where the new shape shows most clearly.
AnimDoc Emerging(const Rig& rig, const FormStyle& f, const std::string& name) {
  Motion mo(rig, name, 89);
  TintAll(mo, rig, 0, {1, 1, 1}, 0.9);
  TintAll(mo, rig, 45, {1, 1, 1}, 0.45);
  TintAll(mo, rig, 90, {1, 1, 1}, 0.9);
  Breathe(mo, f, 0, 90, 0.05);
  FeatureIdle(mo, 0, 90);
  mo.Cell("eyes", 0, kEyeClosed);
  mo.Show("flash", 0, true);
  double g = f.body_w / 64.0;
  mo.Scale("flash", 0, g * 1.8, g * 1.8);
  mo.Scale("flash", 45, g * 1.4, g * 1.4);
  mo.Scale("flash", 90, g * 1.8, g * 1.8);
  mo.Fade("flash", 0, 0.8);
  mo.Fade("flash", 45, 0.4);
  mo.Fade("flash", 90, 0.8);
  Rays(mo, 90, f.body_w / 100.0, 1.0);
  Motes(mo, 90, f.body_h * 1.3);
  return mo.Finish();
}

// The calm end state: no tint and no flash, which stays hidden as the rig left it, and rays at
// half the strength of the earlier steps or less.
AnimDoc Tableau(const Rig& rig, const FormStyle& f, const std::string& name) {
  Motion mo(rig, name, 89);
  Breathe(mo, f, 0, 45);
  Breathe(mo, f, 45, 90);
  FeatureIdle(mo, 0, 90);
  Blink(mo, 30);
  Blink(mo, 75);
  mo.Cell("mouth", 0, kMouthSmile);
  Rays(mo, 90, f.body_w / 120.0, 0.45);
  Motes(mo, 90, f.body_h * 1.1);
  return mo.Finish();
}

}  // namespace

bool MakeEndingAnims(ArtOutput& out, std::string* error) {
  Sheet fx(512);
  AddEndingPictures(fx);
  if (!fx.Pack(error) || !out.AddSheet(kEndingFxFile, fx)) {
    // Pack reports through error and AddSheet through out.error(), so an empty string here means
    // that AddSheet failed. This relies on the caller passing in an empty string.
    if (error->empty()) *error = out.error();
    return false;
  }
  Rig last(""), bright(""), dark("");
  CreatureGeometry geo;
  if (!EndingRig(11, fx, false, &last, &geo, error) ||
      !EndingRig(12, fx, false, &bright, &geo, error) ||
      !EndingRig(13, fx, true, &dark, &geo, error))
    return false;
  const FormStyle& f11 = Form(11);
  std::vector<AnimDoc> docs;
  docs.push_back(Pose1(last, f11));
  for (const char* s : kLanguageSuffixes) {
    // Each language works on its own copy, so the shared rig keeps its plain bubble for the other
    // poses. Changing the picture's name is not enough: the effects must be placed again to find
    // the new bubble on the sheet.
    Rig r = last;
    r.part("bubble").picture = std::string("bubble") + s;
    if (!r.PlacePictures(fx, error, 1)) return false;
    docs.push_back(Pose2(r, f11, s));
  }
  docs.push_back(Pose3(last, f11));
  docs.push_back(Glowing(last, f11, "ending_A_1_run"));
  docs.push_back(Glowing(last, f11, "ending_B_1_run"));
  docs.push_back(Emerging(bright, Form(12), "ending_A_2_run"));
  docs.push_back(Emerging(dark, Form(13), "ending_B_2_run"));
  docs.push_back(Tableau(bright, Form(12), "ending_A_3_run"));
  docs.push_back(Tableau(dark, Form(13), "ending_B_3_run"));
  for (const AnimDoc& d : docs)
    if (!out.AddAnim(d)) return *error = out.error(), false;
  return true;
}

}  // namespace artgen
