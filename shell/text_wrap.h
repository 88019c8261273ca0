// Sets a paragraph into a panel at the largest print that fits: the hand-made line breaks
// of the paragraph are joined, the text is set again into lines of at most maxWidth, and only
// when the lines would run past maxHeight does the print shrink, step by step. Latin scripts
// break at blanks; Japanese between characters, by its rules: never inside a katakana word,
// never before small kana, the long-vowel mark or closing punctuation, never after an opening
// bracket.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {
class Font;
class TextMesh;
}  // namespace engine

class TextWrap : public engine::Component {
 public:
  // The panel's inner box in the text's local units.
  float maxWidth = 0;
  float maxHeight = 0;
  // The character size the screen asks for; 0 takes the text mesh's at the first Set.
  float designSize = 0;
  // Keep the hand-made breaks (verse, dialogue) and only break again the lines too wide.
  bool keepBreaks = false;

  // Sets paragraph on this object's text mesh, wrapped and sized to fit the box.
  void Set(const std::string& paragraph);
  // Multiplies the size the screen asks for (a language's smaller print) and sets the
  // paragraph last given again.
  void ScaleDesignSize(float factor);

  // Whether a line may break between two neighbouring characters, neither of them a blank.
  static bool MayBreakBetween(char32_t before, char32_t after);
  // The paragraph with its line breaks joined and set again into lines no wider than
  // max_width, each glyph advance counting scale local units per font pixel.
  static std::string Wrap(const std::string& paragraph, engine::Font& font, float scale,
                          float max_width);
  // Each line of text set again on its own into lines no wider than max_width.
  static std::string WrapLines(const std::string& text, engine::Font& font, float scale,
                               float max_width);

 private:
  std::string paragraph_;
};
