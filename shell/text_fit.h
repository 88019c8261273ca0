// Keeps a text mesh inside its panel: after a text change, Fit lowers the character size
// (never below what fits, never above the size the screen was laid out with) so the laid-out
// text stays within maxWidth x maxHeight local units in every language.
#pragma once

#include "engine/core/component.h"

namespace engine {
class TextMesh;
}

class TextFit : public engine::Component {
 public:
  // The panel's inner box in the text's local units (virtual pixels on a screen).
  float maxWidth = 0;
  float maxHeight = 0;
  // The character size the screen asks for; 0 takes the text mesh's at the first Fit.
  float designSize = 0;

  // Sets the character size for the current text: designSize, or smaller so it fits.
  void Fit();
  // Multiplies the size the screen asks for (a language's smaller print), then fits again.
  void ScaleDesignSize(float factor);

  // Fits the text mesh of obj when it carries a TextFit; does nothing otherwise.
  static void FitOn(engine::TextMesh* text);
};
