// A text drawn as a mesh of glyph quads: UTF-8 text with line breaks, a character size, a
// material colour and the renderer's sorting order. The mesh is rebuilt when it is drawn and
// something changed. A Japanese text (Font::IsJapaneseText) is set in the font's Japanese face,
// any other in its Latin face. Without a font (logged once) it draws nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/ui/font.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class TextAlignment { Left, Center, Right };

class TextMesh : public Renderer {
 public:
  TextMesh();

  // UTF-8; "\n" breaks lines.
  std::string text;
  // Local units per em at fontSize 10 (one em is characterSize x fontSize / 10 units).
  float characterSize = 1.0f;
  int fontSize = 10;
  float lineSpacing = 1.0f;
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;

  // The material colour the text is drawn in.
  Color color() const;
  void SetColor(Color c);
  // The font; the default one unless set. May be absent.
  void SetFont(std::shared_ptr<Font> font);
  const std::shared_ptr<Font>& font() const { return font_; }

  // Local-space box of the laid-out text (every line's advance by the line heights).
  Rect textBounds() const;
  const Mesh* drawMesh() const override;
  // Builds the mesh now if anything changed (drawMesh does this too).
  void Rebuild() const;

 private:
  void EnsureMaterial() const;
  bool Changed() const;

  std::shared_ptr<Font> font_;
  mutable std::shared_ptr<Material> material_;
  mutable Mesh mesh_;
  mutable Rect bounds_;
  // What the mesh was built from.
  mutable std::string built_text_;
  mutable float built_size_ = -1;
  mutable int built_font_size_ = -1;
  mutable float built_spacing_ = -1;
  mutable TextAnchor built_anchor_ = TextAnchor::UpperLeft;
  mutable TextAlignment built_alignment_ = TextAlignment::Left;
  mutable const Font* built_font_ = nullptr;
  mutable bool built_ = false;

  // The layout's working arrays, kept from one build to the next: a text that changes
  // allocates nothing once it has been as long.
  struct Line {
    std::size_t begin, end;  // code range, without the line break
    float width;             // font pixels
  };
  struct Layout {
    std::u32string codes;
    std::vector<Line> lines;
    std::vector<Vector3> verts;
    std::vector<Vector2> uvs;
    std::vector<int> tris;
  };
  mutable Layout layout_;
};

}  // namespace engine
