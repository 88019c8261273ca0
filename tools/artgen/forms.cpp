#include "tools/artgen/forms.h"

#include <algorithm>

namespace artgen {
namespace {

FormStyle Make(int n, double hue, double sat, double light, double w, double h, double pear,
               std::vector<Feature> features) {
  FormStyle f;
  f.number = n;
  f.body = Hsl(hue, sat, light);
  f.belly = Lighter(Hsl(hue + 10, sat * 0.8, light), 0.55);
  f.accent = Hsl(hue + 35, sat * 0.9, std::min(0.85, light + 0.12));
  f.body_w = w;
  f.body_h = h;
  f.pear = pear;
  f.features = std::move(features);
  return f;
}

std::vector<FormStyle> Build() {
  using F = Feature;
  std::vector<FormStyle> v;
  // Each form is drawn on the field at least as wide as the one before it, the eleventh over
  // 2.5 times as wide as the first, the final two wider still. From form 9 on the camera shows
  // 5 units above and below the middle instead of 4 and draws them 0.8 times as large, so
  // their art is that much larger again.
  v.push_back(Make(1, 150, 0.50, 0.62, 96, 86, 0.10, {}));
  v.push_back(Make(2, 28, 0.80, 0.62, 106, 96, 0.10, {F::Ears}));
  v.push_back(Make(3, 48, 0.85, 0.60, 118, 90, 0.16, {F::Ears, F::Tail}));
  v.push_back(Make(4, 345, 0.65, 0.66, 124, 116, 0.12, {F::Horns, F::Tail}));
  v.push_back(Make(5, 200, 0.70, 0.60, 140, 118, 0.06, {F::Fins}));
  v.push_back(Make(6, 275, 0.50, 0.62, 146, 132, 0.18, {F::Spikes, F::Tail}));
  v.push_back(Make(7, 95, 0.50, 0.52, 162, 146, 0.20, {F::Wings, F::Horns}));
  v.push_back(Make(8, 180, 0.55, 0.55, 166, 152, 0.04, {F::Shell, F::Wings}));
  v.push_back(Make(9, 12, 0.72, 0.62, 232, 184, 0.14, {F::Crown, F::Ears, F::Tail}));
  v.push_back(Make(10, 228, 0.58, 0.58, 240, 218, 0.16, {F::Cape, F::Crown}));
  v.push_back(Make(11, 318, 0.60, 0.64, 240, 224, 0.08, {F::Wings, F::Crown, F::Gem}));
  v.push_back(Make(12, 46, 0.95, 0.80, 214, 198, 0.10,
                   {F::FeatherWings, F::Halo, F::Crown, F::Gem, F::Flowers}));
  v.push_back(Make(13, 265, 0.45, 0.28, 216, 202, 0.14,
                   {F::BatWings, F::BigHorns, F::Spikes, F::Tail, F::Gem}));

  v[2].marking = Marking::Spots;
  v[5].marking = Marking::Stripes;
  v[6].marking = Marking::Spots;
  v[9].marking = Marking::Stripes;
  v[12].marking = Marking::Stars;
  // Plain wings: small when they first sprout, a little larger under the shell, the greatest
  // pair on the last everyday form.
  v[6].wing_size = 0.9;
  v[7].wing_size = 1.1;
  v[10].wing_size = 1.25;
  // The bright final form: warm white and gold; the dark one: the violet and black of the
  // night sky, stars across its body, with glowing eyes.
  v[11].body = {1.0, 0.9, 0.62};
  v[11].belly = {1.0, 0.99, 0.94};
  v[11].accent = {1.0, 0.78, 0.25};
  v[12].body = Hsl(266, 0.42, 0.2);
  v[12].belly = Hsl(276, 0.4, 0.42);
  v[12].accent = Hsl(330, 0.75, 0.62);
  v[12].eye = {0.95, 0.25, 0.55};
  // Gliding forms float above their shadow and have no feet.
  v[7].floating = true;
  v[10].floating = true;
  // Some sets lack an idle pose or the second attack, so the game's fallbacks run.
  for (int n : {4, 8, 11}) v[n - 1].has_stay_3 = false;
  for (int n : {2, 6, 10}) v[n - 1].has_attack_2 = false;
  // The absorb lasts as long as the creature waits on it; the transformation likewise.
  v[8].mix_frames = 30;
  v[9].mix_frames = 30;
  v[1].trans_frames = 90;
  return v;
}

}  // namespace

bool FormStyle::Has(Feature f) const {
  return std::find(features.begin(), features.end(), f) != features.end();
}

const std::vector<FormStyle>& Forms() {
  static const std::vector<FormStyle> forms = Build();
  return forms;
}

const FormStyle& Form(int number) {
  return Forms().at(static_cast<std::size_t>(number - 1));
}

}  // namespace artgen
