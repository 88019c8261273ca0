/*
 * Builds one form's animations around a single sheet. The rig is built first and registers its
 * pictures, the sheet is then packed, and only after that can the rig look up where each picture
 * landed. The finished animations are collected in a list, whose optional entries depend on the
 * form's style and number, and are handed to the output last.
 */
#include "tools/artgen/creature_sets.h"

#include "tools/artgen/creature_art.h"
#include "tools/artgen/creature_motion.h"
#include "tools/artgen/forms.h"
#include "tools/artgen/sheet.h"

namespace artgen {

bool MakeCreatureSet(int n, ArtOutput& out, std::string* error) {
  const FormStyle& f = Form(n);
  const std::string set = f.SetName();
  const std::string image = set + ".png";
  Sheet sheet(512);
  CreatureGeometry geo;
  Rig rig = BuildCreatureRig(f, image, sheet, &geo);
  if (!sheet.Pack(error) || !rig.PlacePictures(sheet, error)) {
    *error = set + ": " + *error;
    return false;
  }
  if (!out.AddSheet(image, sheet)) {
    *error = out.error();
    return false;
  }
  std::vector<AnimDoc> docs;
  docs.push_back(StayBreath(rig, f, set + "_stay_1_run"));
  // The two final forms only appear standing (the book, the ending's own poses).
  if (n <= 11) {
    docs.push_back(StayLook(rig, f, set + "_stay_2_run"));
    if (f.has_stay_3) docs.push_back(StayHop(rig, f, set + "_stay_3_run"));
    docs.push_back(Walk(rig, f, set + "_walk_run"));
    docs.push_back(AttackLunge(rig, f, set + "_attack_1_run"));
    if (f.has_attack_2) docs.push_back(AttackCharge(rig, f, set + "_attack_2_run"));
    docs.push_back(Absorb(rig, f, set + "_mix_run"));
    // Transform takes the colour the creature turns into: form 3 passes form 4's body colour, and
    // form 11 passes that of form 12.
    Rgb next = n < 13 ? Form(n + 1).body : Rgb{1, 1, 1};
    docs.push_back(Transform(rig, f, next, set + "_trans_run"));
  }
  if (n == 1) {
    docs.push_back(LieDown(rig, f, set + "_down_run"));
    docs.push_back(Thrown(rig, f, set + "_damage_run"));
  }
  for (const AnimDoc& d : docs) {
    if (!out.AddAnim(d)) {
      *error = out.error();
      return false;
    }
  }
  return true;
}

}  // namespace artgen
