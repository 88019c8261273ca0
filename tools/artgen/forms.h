// The thirteen forms of the main creature: palette, size, body shape, the features each adds,
// and which of the eight play animations its set carries.
#pragma once

#include <string>
#include <vector>

#include "tools/artgen/paint.h"

namespace artgen {

enum class Feature {
  Ears,
  Tail,
  Horns,
  BigHorns,
  Fins,
  Spikes,
  Shell,
  Wings,
  FeatherWings,
  BatWings,
  Crown,
  Cape,
  Halo,
  Gem,
  Flowers,
};

enum class Marking { Belly, Spots, Stripes, Stars };

struct FormStyle {
  int number = 1;  // 1..13
  Rgb body;        // main colour
  Rgb belly;       // the lighter front patch
  Rgb accent;      // horns, crown, fins
  Rgb eye{0.16, 0.11, 0.2};
  Rgb eye_shine{1, 1, 1};
  double body_w = 100, body_h = 90;
  double pear = 0.1;  // how much wider the bottom is than the top
  bool floating = false;
  Marking marking = Marking::Belly;
  std::vector<Feature> features;
  double wing_size = 1.0;  // span of plain wings, 1 for a full pair
  bool has_stay_3 = true;
  bool has_attack_2 = true;
  int mix_frames = 18;     // the absorb animation's length
  int trans_frames = 120;  // the transformation's length

  bool Has(Feature f) const;
  std::string SetName() const { return "g_" + std::to_string(number); }
};

// Forms 1..13 in order.
const std::vector<FormStyle>& Forms();
const FormStyle& Form(int number);

}  // namespace artgen
