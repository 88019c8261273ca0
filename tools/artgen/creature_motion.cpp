/*
 * Writes a creature's animations as keys on named rig parts, one function for each animation. Each
 * opens a Motion with the number of its last frame, sets its own keys, may layer Breathe,
 * FeatureIdle, Blink or Pop over them, and returns what Finish builds. Loops put their closing
 * keys one frame past the last, while the attacks, Absorb and Transform close on the last frame
 * itself. The layers key tails, wings or halos without asking whether the form has them, so the
 * code relies on Motion accepting names the rig lacks.
 */
#include "tools/artgen/creature_motion.h"

#include <cmath>

#include "tools/artgen/creature_art.h"

namespace artgen {
namespace {

const char* const kEffects[] = {"glow", "sparkle_1", "sparkle_2", "sparkle_3"};

bool IsEffect(const std::string& name) {
  for (const char* e : kEffects)
    if (name == e) return true;
  return name == "shadow" || name == "cheeks";
}

// Pops a sparkle out at frame t for `len` frames, at an offset from its rest place.
void Pop(Motion& mo, const std::string& role, int t, int len, double dx, double dy, double size) {
  // The sparkle is largest halfway: with t at 20 and len at 14 it peaks at 27 and is hidden at 34.
  // The offset key steps, so a sparkle used twice jumps to its new place.
  mo.Show(role, t, true);
  mo.Move(role, t, dx, dy, Ease::Step);
  mo.Scale(role, t, 0.2, 0.2, Ease::Out);
  mo.Scale(role, t + len / 2, size, size, Ease::Smooth);
  mo.Scale(role, t + len, 0.1, 0.1, Ease::Step);
  mo.Turn(role, t, 0, Ease::Linear);
  mo.Turn(role, t + len, 90, Ease::Step);
  mo.Show(role, t + len, false);
}

}  // namespace

// The eyes stay shut for 4 frames and then go to kEyeOpen whatever cell they showed before, so a
// pose with other eyes must open them first, as StayHop does.
void Blink(Motion& mo, int t) {
  mo.Cell("eyes", t, kEyeClosed);
  mo.Cell("eyes", t + 4, kEyeOpen);
}

// A breath peaks halfway and ends where it began, so breaths can be chained. Width grows by 0.4 of
// the amount: 0.04 gives 1.016 by 1.04. A pose's own keys for the body's scale and the arms' turn
// must be over by t0, or agree with the resting values there.
void Breathe(Motion& mo, const FormStyle& f, int t0, int t1, double amount) {
  int mid = (t0 + t1) / 2;
  mo.Scale("body_group", t0, 1, 1);
  mo.Scale("body_group", mid, 1 + amount * 0.4, 1 + amount);
  mo.Scale("body_group", t1, 1, 1);
  for (const char* arm : {"arm_l", "arm_r"}) {
    mo.Turn(arm, t0, 0);
    mo.Turn(arm, mid, -7);
    mo.Turn(arm, t1, 0);
  }
  if (f.floating) {
    mo.MoveY("body_group", t0, 0);
    mo.MoveY("body_group", mid, -8);
    mo.MoveY("body_group", t1, 0);
    mo.Scale("shadow", t0, 1, 1);
    mo.Scale("shadow", mid, 0.88, 0.88);
    mo.Scale("shadow", t1, 1, 1);
  }
}

// Features start and end at rest, so the layer can close a loop. The ears flick in turn: over 60
// frames the left peaks at 15 and the right at 45, while the tail swings to 12 degrees at 20 and
// -6 at 40.
void FeatureIdle(Motion& mo, int t0, int t1) {
  int len = t1 - t0, mid = t0 + len / 2;
  mo.Turn("tail", t0, 0);
  mo.Turn("tail", t0 + len / 3, 12);
  mo.Turn("tail", t0 + 2 * len / 3, -6);
  mo.Turn("tail", t1, 0);
  mo.Turn("ear_l", t0, 0);
  mo.Turn("ear_l", t0 + len / 4, 8);
  mo.Turn("ear_l", t0 + len / 2, 0);
  mo.Turn("ear_r", t0, 0);
  mo.Turn("ear_r", mid, 0);
  mo.Turn("ear_r", mid + len / 4, 8);
  mo.Turn("ear_r", t1, 0);
  for (const char* w : {"wing_l", "wing_r"}) {
    mo.Turn(w, t0, 0);
    mo.Turn(w, mid, -12);
    mo.Turn(w, t1, 0);
  }
  for (const char* fin : {"fin_l", "fin_r"}) {
    mo.Turn(fin, t0, 0);
    mo.Turn(fin, mid, 10);
    mo.Turn(fin, t1, 0);
  }
  mo.MoveY("halo", t0, 0);
  mo.MoveY("halo", mid, -5);
  mo.MoveY("halo", t1, 0);
  mo.Scale("cape", t0, 1, 1);
  mo.Scale("cape", mid, 1.04, 1.03);
  mo.Scale("cape", t1, 1, 1);
}

AnimDoc StayBreath(const Rig& rig, const FormStyle& f, const std::string& name) {
  Motion mo(rig, name, 59);
  Breathe(mo, f, 0, 60);
  FeatureIdle(mo, 0, 60);
  Blink(mo, 44);
  return mo.Finish();
}

AnimDoc StayLook(const Rig& rig, const FormStyle& f, const std::string& name) {
  Motion mo(rig, name, 89);
  Breathe(mo, f, 0, 45);
  Breathe(mo, f, 45, 90);
  FeatureIdle(mo, 0, 90);
  double look = f.body_w * 0.05;
  mo.Move("eyes", 0, 0, 0);
  mo.Move("eyes", 12, -look, -1);
  mo.Move("eyes", 34, -look, -1);
  mo.Move("eyes", 46, look, -1);
  mo.Move("eyes", 70, look, -1);
  mo.Move("eyes", 90, 0, 0);
  mo.Turn("body_group", 0, 0);
  mo.Turn("body_group", 20, 4);
  mo.Turn("body_group", 58, -4);
  mo.Turn("body_group", 90, 0);
  Blink(mo, 38);
  Blink(mo, 76);
  return mo.Finish();
}

AnimDoc StayHop(const Rig& rig, const FormStyle& f, const std::string& name) {
  Motion mo(rig, name, 89);
  mo.Cell("eyes", 0, kEyeHappy);
  mo.Cell("mouth", 0, kMouthOpen);
  double hop = f.body_h * 0.16;
  for (int start : {0, 30}) {
    mo.Scale("body_group", start, 1, 1);
    mo.Scale("body_group", start + 6, 1.1, 0.9);
    mo.Scale("body_group", start + 12, 0.95, 1.07, Ease::Out);
    mo.Scale("body_group", start + 20, 1.08, 0.92, Ease::In);
    mo.Scale("body_group", start + 26, 1, 1);
    mo.Move("root", start + 6, 0, 0);
    mo.Move("root", start + 14, 0, -hop, Ease::Out);
    mo.Move("root", start + 20, 0, 0, Ease::In);
    // The shadow hangs from root, so it gets the opposite move at the same frames and easing to
    // stay on the ground. With body_h at 100 root goes to -16 and the shadow to +16; change both
    // together.
    mo.Move("shadow", start + 6, 0, 0);
    mo.Move("shadow", start + 14, 0, hop, Ease::Out);
    mo.Move("shadow", start + 20, 0, 0, Ease::In);
    mo.Scale("shadow", start + 6, 1, 1);
    mo.Scale("shadow", start + 14, 0.75, 0.75, Ease::Out);
    mo.Scale("shadow", start + 20, 1, 1, Ease::In);
    for (const char* arm : {"arm_l", "arm_r"}) {
      mo.Turn(arm, start + 6, 0);
      mo.Turn(arm, start + 14, -35, Ease::Out);
      mo.Turn(arm, start + 22, 0);
    }
  }
  Breathe(mo, f, 56, 90, 0.03);
  FeatureIdle(mo, 0, 90);
  mo.Cell("mouth", 56, kMouthSmile);
  mo.Cell("eyes", 60, kEyeOpen);
  Blink(mo, 78);
  return mo.Finish();
}

AnimDoc Walk(const Rig& rig, const FormStyle& f, const std::string& name) {
  Motion mo(rig, name, 29);
  // Floating forms have no feet to key. They return early, without FeatureIdle, which would put
  // its own slower keys on the wings and cape.
  if (f.floating) {
    mo.MoveY("body_group", 0, 0);
    mo.MoveY("body_group", 15, -10);
    mo.MoveY("body_group", 30, 0);
    mo.Turn("body_group", 0, 3);
    mo.Turn("body_group", 30, 3);
    for (const char* w : {"wing_l", "wing_r"}) {
      mo.Turn(w, 0, 0);
      mo.Turn(w, 7, -24);
      mo.Turn(w, 15, 0);
      mo.Turn(w, 22, -24);
      mo.Turn(w, 30, 0);
    }
    mo.Scale("cape", 0, 1, 1);
    mo.Scale("cape", 15, 1.08, 0.96);
    mo.Scale("cape", 30, 1, 1);
    mo.Scale("shadow", 0, 1, 1);
    mo.Scale("shadow", 15, 0.85, 0.85);
    mo.Scale("shadow", 30, 1, 1);
    return mo.Finish();
  }
  double lift = f.body_h * 0.08;
  for (int s : {0, 15}) {
    mo.MoveY("body_group", s, 0, Ease::Out);
    mo.MoveY("body_group", s + 8, -lift, Ease::In);
    mo.Scale("body_group", s, 1.04, 0.96);
    mo.Scale("body_group", s + 8, 0.98, 1.03);
  }
  mo.MoveY("body_group", 30, 0);
  mo.Scale("body_group", 30, 1.04, 0.96);
  mo.Turn("body_group", 0, -3);
  mo.Turn("body_group", 15, 3);
  mo.Turn("body_group", 30, -3);
  // The feet take turns: the left is highest at 8 and the right at 23, both times when the body is
  // up. With body_h at 100 lift is 8 and a foot rises 9.6.
  mo.Move("foot_l", 0, 0, 0);
  mo.Move("foot_l", 8, -4, -lift * 1.2);
  mo.Move("foot_l", 15, 0, 0);
  mo.Move("foot_l", 30, 0, 0);
  mo.Move("foot_r", 0, 0, 0);
  mo.Move("foot_r", 15, 0, 0);
  mo.Move("foot_r", 23, -4, -lift * 1.2);
  mo.Move("foot_r", 30, 0, 0);
  mo.Turn("arm_l", 0, 14);
  mo.Turn("arm_l", 15, -14);
  mo.Turn("arm_l", 30, 14);
  mo.Turn("arm_r", 0, -14);
  mo.Turn("arm_r", 15, 14);
  mo.Turn("arm_r", 30, -14);
  FeatureIdle(mo, 0, 30);
  return mo.Finish();
}

// The food is struck as this starts (most forms wait no time before the blow), so the lunge
// comes early: a short wind-up, the lunge, a hold, the way back.
AnimDoc AttackLunge(const Rig& rig, const FormStyle& f, const std::string& name) {
  Motion mo(rig, name, 29);
  double reach = f.body_w * 0.3;
  mo.Cell("eyes", 0, kEyeFierce);
  mo.Cell("mouth", 0, kMouthPout);
  mo.Cell("mouth", 4, kMouthGrin);
  // Forward is toward negative x. With body_w at 200 reach is 60: back to +18 at frame 4, forward
  // to -60 at 7, held until 18 and home at 29.
  mo.Move("root", 0, 0, 0);
  mo.Move("root", 4, reach * 0.3, 0);
  mo.Move("root", 7, -reach, 0, Ease::Out);
  mo.Move("root", 18, -reach, 0);
  mo.Move("root", 29, 0, 0);
  mo.Turn("body_group", 0, 0);
  mo.Turn("body_group", 4, -9);
  mo.Turn("body_group", 7, 12, Ease::Out);
  mo.Turn("body_group", 18, 9);
  mo.Turn("body_group", 29, 0);
  mo.Scale("body_group", 0, 1, 1);
  mo.Scale("body_group", 4, 0.93, 1.07);
  mo.Scale("body_group", 7, 1.14, 0.9, Ease::Out);
  mo.Scale("body_group", 12, 1.04, 0.97);
  mo.Scale("body_group", 18, 1.04, 0.97);
  mo.Scale("body_group", 29, 1, 1);
  mo.Turn("arm_l", 0, 0);
  mo.Turn("arm_l", 4, 35);
  mo.Turn("arm_l", 7, -50, Ease::Out);
  mo.Turn("arm_l", 18, -40);
  mo.Turn("arm_l", 29, 0);
  mo.Move("arm_l", 7, -8, -4, Ease::Out);
  mo.Move("arm_l", 18, -8, -4);
  mo.Move("arm_l", 29, 0, 0);
  // Added to the rest place of -0.55 and -0.45, the offset puts the spark 0.8 body widths ahead,
  // level with the body's centre. It hangs from root, so it travels with the lunge.
  Pop(mo, "sparkle_1", 7, 10, -f.body_w * 0.25, f.body_h * 0.45, 1.6);
  FeatureIdle(mo, 0, 29);
  return mo.Finish();
}

// The run-up the first attack follows after a short wait (0.2 to 0.5 s): a crouch, a little
// angry hop with a spark of energy, and the landing.
AnimDoc AttackCharge(const Rig& rig, const FormStyle& f, const std::string& name) {
  Motion mo(rig, name, 14);
  double hop = f.body_h * 0.14;
  mo.Cell("eyes", 0, kEyeFierce);
  mo.Cell("mouth", 0, kMouthPout);
  mo.Cell("mouth", 5, kMouthGrin);
  mo.Scale("body_group", 0, 1, 1);
  mo.Scale("body_group", 4, 1.15, 0.85, Ease::Out);
  mo.Scale("body_group", 8, 0.9, 1.12, Ease::Out);
  mo.Scale("body_group", 12, 1.06, 0.95);
  mo.Scale("body_group", 14, 1, 1);
  mo.Move("root", 0, 0, 0);
  mo.Move("root", 4, f.body_w * 0.05, 0);
  mo.Move("root", 8, f.body_w * 0.03, -hop, Ease::Out);
  mo.Move("root", 12, 0, 0, Ease::In);
  // Cancels only the upward part of root's move; the small sideways shift carries the shadow along
  // with the body.
  mo.Move("shadow", 4, 0, 0);
  mo.Move("shadow", 8, 0, hop, Ease::Out);
  mo.Move("shadow", 12, 0, 0, Ease::In);
  mo.Scale("shadow", 4, 1, 1);
  mo.Scale("shadow", 8, 0.8, 0.8, Ease::Out);
  mo.Scale("shadow", 12, 1, 1, Ease::In);
  mo.Turn("body_group", 0, 0);
  mo.Turn("body_group", 4, -6);
  mo.Turn("body_group", 8, 8, Ease::Out);
  mo.Turn("body_group", 12, 0);
  for (const char* arm : {"arm_l", "arm_r"}) {
    mo.Turn(arm, 0, 0);
    mo.Turn(arm, 4, 20);
    mo.Turn(arm, 8, -45, Ease::Out);
    mo.Turn(arm, 14, -10);
  }
  Pop(mo, "sparkle_2", 3, 10, f.body_w * 0.1, -f.body_h * 0.55, 1.3);
  FeatureIdle(mo, 0, 14);
  return mo.Finish();
}

AnimDoc Absorb(const Rig& rig, const FormStyle& f, const std::string& name) {
  int n = f.mix_frames;
  Motion mo(rig, name, n - 1);
  // Stretch, gulp and settle fall at fixed shares of the length, in whole frames: with n at 60
  // they come at 21, 33 and 48.
  int a = n * 35 / 100, b = n * 55 / 100, c = n * 80 / 100;
  mo.Cell("mouth", 0, kMouthOpen);
  mo.Cell("mouth", b, kMouthPout);
  mo.Cell("mouth", c, kMouthSmile);
  mo.Cell("eyes", b, kEyeClosed);
  mo.Cell("eyes", c, kEyeHappy);
  mo.Scale("body_group", 0, 1, 1);
  mo.Scale("body_group", a, 0.88, 1.18, Ease::Out);
  mo.Scale("body_group", b, 1.22, 0.82, Ease::In);
  mo.Scale("body_group", c, 0.96, 1.05);
  mo.Scale("body_group", n - 1, 1, 1);
  mo.Turn("body_group", 0, 0);
  mo.Turn("body_group", a, 9);
  mo.Turn("body_group", b, 0);
  mo.Scale("cheeks", b, 1, 1);
  mo.Scale("cheeks", c, 1.35, 1.35);
  mo.Scale("cheeks", n - 1, 1, 1);
  for (const char* arm : {"arm_l", "arm_r"}) {
    mo.Turn(arm, 0, 0);
    mo.Turn(arm, a, -40);
    mo.Turn(arm, b, 20);
    mo.Turn(arm, n - 1, 0);
  }
  // The length makes the spark end on the last frame, since c - 2 + n - c + 1 = n - 1. With n at
  // 60 it runs from 46 to 59.
  Pop(mo, "sparkle_3", c - 2, n - c + 1, 0, -f.body_h * 0.85, 1.2);
  return mo.Finish();
}

AnimDoc Transform(const Rig& rig, const FormStyle& f, Rgb next_color, const std::string& name) {
  int n = f.trans_frames;
  Motion mo(rig, name, n - 1);
  auto at = [n](double u) { return static_cast<int>(std::lround(u * (n - 1))); };
  for (const RigPart& p : rig.parts()) {
    // Passes over root and body_group by their type, and over hidden parts and effects by flag and
    // name, so the body, limbs and features fade to white together.
    if (p.doc.type != "Normal" || !p.visible || IsEffect(p.doc.name)) continue;
    mo.Tint(p.doc.name, 0, next_color, 0);
    mo.Tint(p.doc.name, at(0.25), next_color, 0.35);
    mo.Tint(p.doc.name, at(0.6), Mix(next_color, {1, 1, 1}, 0.5), 0.7);
    mo.Tint(p.doc.name, at(0.85), {1, 1, 1}, 0.95);
    mo.Tint(p.doc.name, n - 1, {1, 1, 1}, 1.0);
  }
  // A shake that grows.
  int t = at(0.12);
  // The sign flips every 4 frames as the angle grows: with n at 61 it goes from about 2.5 degrees
  // at frame 7 to 5.1 at 47, and the key after the loop sets the body upright at 48.
  for (int i = 0; t < at(0.8); ++i, t += 4)
    mo.Turn("body_group", t, (i % 2 ? -1 : 1) * (2 + 4.0 * t / n), Ease::Smooth);
  mo.Turn("body_group", at(0.8), 0);
  mo.Scale("body_group", at(0.6), 1, 1);
  mo.Scale("body_group", at(0.78), 1.1, 1.12, Ease::Out);
  mo.Scale("body_group", at(0.86), 0.92, 0.92, Ease::In);
  mo.Scale("body_group", n - 1, 1.05, 1.05);
  mo.Cell("eyes", at(0.5), kEyeClosed);
  mo.Cell("mouth", at(0.5), kMouthPout);
  mo.Show("glow", at(0.12), true);
  mo.Fade("glow", at(0.12), 0);
  mo.Fade("glow", at(0.6), 0.45);
  mo.Fade("glow", at(0.86), 1.0, Ease::Out);
  mo.Fade("glow", n - 1, 0.9);
  // The glow grows to twice the body's width: over the whole creature, and no farther out
  // than its lunge reaches, so the large forms glow without spilling off the field.
  double g = f.body_w / 128.0;
  // The factor g makes the 128-pixel glow picture as wide as the body: for a body_w of 192 it is
  // 1.5, and the peak scale of 3 gives 384 pixels.
  mo.Scale("glow", at(0.12), g * 1.1, g * 1.1);
  mo.Scale("glow", at(0.6), g * 1.8, g * 1.8);
  mo.Scale("glow", at(0.86), g * 2.0, g * 2.0, Ease::Out);
  mo.Scale("glow", n - 1, g * 1.9, g * 1.9);
  Pop(mo, "sparkle_1", at(0.3), 14, 0, 0, 1.4);
  Pop(mo, "sparkle_2", at(0.42), 14, 0, 0, 1.2);
  Pop(mo, "sparkle_3", at(0.55), 14, 0, 0, 1.5);
  Pop(mo, "sparkle_1", at(0.68), 14, 10, -10, 1.8);
  return mo.Finish();
}

AnimDoc LieDown(const Rig& rig, const FormStyle& f, const std::string& name) {
  Motion mo(rig, name, 59);
  double W = f.body_w, H = f.body_h;
  mo.Cell("eyes", 0, kEyeDizzy);
  mo.Cell("mouth", 0, kMouthWobble);
  // Flattened on the ground, tipped back, feet in the air.
  mo.Scale("body_group", 0, 1.28, 0.7);
  mo.Scale("body_group", 30, 1.24, 0.73);
  mo.Scale("body_group", 60, 1.28, 0.7);
  mo.Turn("body_group", 0, -10);
  mo.Turn("body_group", 30, -7);
  mo.Turn("body_group", 60, -10);
  // Feet hang from root and do not follow the body's squash, so they are moved on their own: from
  // -0.22 W and 0.22 W to 0.33 W and 0.54 W, both right of the centre.
  mo.Move("foot_l", 0, W * 0.55, -H * 0.18);
  mo.Move("foot_r", 0, W * 0.32, -H * 0.32);
  mo.Turn("foot_l", 0, 40);
  mo.Turn("foot_l", 30, 50);
  mo.Turn("foot_l", 60, 40);
  mo.Turn("foot_r", 0, 20);
  mo.Turn("foot_r", 30, 10);
  mo.Turn("foot_r", 60, 20);
  mo.Scale("shadow", 0, 1.3, 1.0);
  for (const char* arm : {"arm_l", "arm_r"}) {
    mo.Turn(arm, 0, -30);
    mo.Turn(arm, 30, -22);
    mo.Turn(arm, 60, -30);
  }
  // Two little stars circle over its head.
  const double r = W * 0.3;
  for (int s = 0; s < 2; ++s) {
    std::string role = s == 0 ? "sparkle_1" : "sparkle_2";
    mo.Show(role, 0, true);
    mo.Scale(role, 0, 0.55, 0.55);
    // BuildCreatureRig adds the sparkles to every rig, so the index is found. Moves are offsets
    // from the rest place, and subtracting it centres the path above the body.
    const RigPart& p = rig.parts()[static_cast<std::size_t>(rig.Index(role))];
    for (int k = 0; k <= 4; ++k) {
      // Each key is a quarter turn, with the second star half a turn from the first. At k = 4 the
      // place equals that of k = 0, so the key at 60 closes the loop.
      double a = (k / 4.0 + s * 0.5) * 2 * M_PI;
      double cx = -p.x, cy = -H * 0.5 - p.y;
      mo.Move(role, k * 15, cx + std::cos(a) * r, cy + std::sin(a) * r * 0.35, Ease::Linear);
    }
  }
  return mo.Finish();
}

AnimDoc Thrown(const Rig& rig, const FormStyle& f, const std::string& name) {
  Motion mo(rig, name, 14);
  mo.Cell("eyes", 0, kEyeDizzy);
  mo.Cell("mouth", 0, kMouthOpen);
  // The shadow would tumble along with root, its parent, so it is switched off.
  mo.Show("shadow", 0, false);
  mo.Turn("root", 0, 0, Ease::Linear);
  // The full turn ends one frame past the last, where it looks the same as frame 0. Ending it at
  // 14 would show the upright pose twice in a row.
  mo.Turn("root", 15, -360, Ease::Linear);
  mo.Move("foot_l", 0, 4, -f.body_h * 0.12);
  mo.Move("foot_r", 0, -4, -f.body_h * 0.12);
  for (const char* arm : {"arm_l", "arm_r"}) mo.Turn(arm, 0, -50);
  mo.Scale("body_group", 0, 0.95, 1.05);
  mo.Scale("body_group", 7, 1.05, 0.95);
  mo.Scale("body_group", 15, 0.95, 1.05);
  return mo.Finish();
}

}  // namespace artgen
