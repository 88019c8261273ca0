// The play animations of a creature rig, at 30 frames per second: three idle poses, walking,
// two attacks, the absorb, the transformation, and the food's lying and thrown poses. Loops
// close on the frame after their last, so they join without a hitch.
#pragma once

#include <string>

#include "tools/artgen/anim_doc.h"
#include "tools/artgen/forms.h"
#include "tools/artgen/motion.h"
#include "tools/artgen/rig.h"

namespace artgen {

// A slow breath and a blink (2 s loop).
AnimDoc StayBreath(const Rig& rig, const FormStyle& f, const std::string& name);
// Looking left and right with a tilt (3 s loop).
AnimDoc StayLook(const Rig& rig, const FormStyle& f, const std::string& name);
// Two happy hops (3 s loop).
AnimDoc StayHop(const Rig& rig, const FormStyle& f, const std::string& name);
// A bob and alternating steps, or a hover and wing beats for gliding forms (1 s loop).
AnimDoc Walk(const Rig& rig, const FormStyle& f, const std::string& name);
// Wind-up, lunge, hold, back (1 s).
AnimDoc AttackLunge(const Rig& rig, const FormStyle& f, const std::string& name);
// The run-up before the first attack: crouch, an angry hop, landing (0.5 s).
AnimDoc AttackCharge(const Rig& rig, const FormStyle& f, const std::string& name);
// Stretch toward the food, gulp, settle (f.mix_frames).
AnimDoc Absorb(const Rig& rig, const FormStyle& f, const std::string& name);
// Shaking glow through a colour blend toward the next form's colour, then a flash.
AnimDoc Transform(const Rig& rig, const FormStyle& f, Rgb next_color, const std::string& name);
// The food knocked down: lying on its side, dizzy, with small twitches (2 s loop).
AnimDoc LieDown(const Rig& rig, const FormStyle& f, const std::string& name);
// The food thrown: tumbling with squeezed eyes (0.5 s loop).
AnimDoc Thrown(const Rig& rig, const FormStyle& f, const std::string& name);

// Helpers shared with the ending poses.
void Blink(Motion& mo, int t);
void Breathe(Motion& mo, const FormStyle& f, int t0, int t1, double amount = 0.04);
// Gentle idle motion of the features (tail wag, ear twitch, wing flutter) over [t0, t1].
void FeatureIdle(Motion& mo, int t0, int t1);

}  // namespace artgen
