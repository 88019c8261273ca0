// An animation in the authoring format (kfanim/1) as artgen builds it: parts with key lists
// by four-letter tag, written out as the JSON that kfimport reads.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/artgen/pixel_rect.h"

namespace artgen {

using Json = nlohmann::ordered_json;

// How a value moves from a key to the next one. Step holds it; Smooth eases in and out
// (Hermite with flat ends); Out starts fast and settles; In starts slow and speeds up.
enum class Ease { Step, Linear, Smooth, Out, In };

struct AnimKey {
  int t = 0;
  Json v;
  Ease ease = Ease::Smooth;
};

struct PartDoc {
  std::string name;
  std::string type = "Normal";  // Normal, Root, Null
  int parent = 0;
  int image = 0;
  PixelRect pic;
  int origin_x = 0, origin_y = 0;
  std::string alpha_blend = "Mix";
  std::map<std::string, std::vector<AnimKey>> keys;  // by tag

  // Adds a key, replacing one on the same frame.
  void SetKey(const std::string& tag, int t, Json v, Ease ease = Ease::Smooth);
  bool HasKeys(const std::string& tag) const { return keys.count(tag) != 0; }
};

struct AnimDoc {
  std::string name;  // the asset's name, "g_1_stay_1_run"
  int fps = 30;
  int end_frame = 0;
  std::vector<std::string> images;  // PNG paths relative to the JSON file
  std::vector<PartDoc> parts;

  // The authoring JSON text (stable member order and number formatting).
  std::string ToJson() const;
};

// The value a key list gives at frame t with artgen's easing (numbers only): used to draw
// previews without the runtime.
double EvalNumber(const std::vector<AnimKey>& keys, double t, double fallback);

}  // namespace artgen
