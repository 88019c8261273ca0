// A headless backend that writes each frame's draw calls as text instead of drawing them:
// the cameras in drawing order and, for each, every sub-mesh the OpenGL backend would draw,
// in its order, with what draws it (object, sorting order, shader, texture, colours) and where
// its quads land on the screen with the texture region each shows. Numbers are rounded (screen
// and texel positions to a tenth, colours to a hundredth) so the text is the same from one
// compiler to the next, and a screen's layout can be compared with a stored copy.
#pragma once

#include <functional>
#include <string>

#include "engine/render/render_backend.h"
#include "engine/render/render_list.h"

namespace engine {

class Renderer;

class DrawListRecorder : public RenderBackend {
 public:
  // What the caller knows of a renderer that the draw list cannot tell.
  struct Note {
    std::string label;       // what it shows (a text's words, a sprite's name); may be empty
    bool list_quads = true;  // false: only the bounds of its quads (glyphs of a text, whose
                             // places on the font's atlas depend on every text set before)
  };
  using Describe = std::function<Note(const Renderer&)>;

  DrawListRecorder() = default;
  explicit DrawListRecorder(Describe describe) : describe_(std::move(describe)) {}

  // Writes the frame's draw list (the last one is kept in text()); debug lines and overlay
  // labels are used up as the other backends use them.
  void Render(World& world) override;
  const std::string& text() const { return text_; }

  // v rounded to `decimals` places, without trailing zeros ("12.5", "-3", "0"); a value
  // that sits on a rounding boundary up to a small error either side rounds up both ways.
  static std::string Number(double v, int decimals);

 private:
  RenderList list_;
  Describe describe_;
  std::string text_;
};

}  // namespace engine
