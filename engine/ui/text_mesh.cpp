/*
 * Lays text out as one quad per glyph and keeps the mesh and bounds until an input changes.
 * textBounds and drawMesh both go through Rebuild, which returns early while the public fields
 * match the values saved at the last build. Otherwise it decodes the text, measures the lines,
 * places the whole block by the anchor and then emits quads line by line. Layout runs in font
 * pixels and is scaled to local units at the end. Colour lives in the material, so changing it
 * leaves the mesh alone.
 */
#include "engine/ui/text_mesh.h"

#include <algorithm>
#include <vector>

#include "engine/render/shader.h"

namespace engine {
namespace {

std::shared_ptr<Shader> TextShader() {
  auto s = Shader::Find("Text/Default");
  return s ? s : std::make_shared<Shader>("Text/Default");
}

}  // namespace

TextMesh::TextMesh() : font_(Font::Default()), mesh_("text") {}

void TextMesh::EnsureMaterial() const {
  if (material_) return;
  material_ = std::make_shared<Material>(TextShader());
  material_->name = "text";
  if (font_) material_->mainTexture = font_->atlas();
  const_cast<TextMesh*>(this)->SetSharedMaterial(material_);
}

Color TextMesh::color() const {
  EnsureMaterial();
  return material_->color;
}

void TextMesh::SetColor(Color c) {
  EnsureMaterial();
  material_->color = c;
}

void TextMesh::SetFont(std::shared_ptr<Font> font) {
  font_ = std::move(font);
  EnsureMaterial();
  // A material made before this call still holds the old atlas, so the texture is set again here.
  // The mesh follows at the next Rebuild, when Changed sees another font pointer.
  material_->mainTexture = font_ ? font_->atlas() : nullptr;
}

Rect TextMesh::textBounds() const {
  Rebuild();
  return bounds_;
}

const Mesh* TextMesh::drawMesh() const {
  Rebuild();
  return &mesh_;
}

namespace {

// A glyph's quad at the pen, into the layout's arrays.
void AddGlyph(const Glyph& g, float pen_x, float baseline, float scale, std::vector<Vector3>& verts,
              std::vector<Vector2>& uvs, std::vector<int>& tris) {
  float x0 = (pen_x + g.left) * scale, x1 = x0 + g.width * scale;
  float y0 = (baseline + g.bottom) * scale, y1 = y0 + g.height * scale;
  // Indices continue from the vertices already present: with one glyph stored, base is 4 and the
  // triangles are 4, 5, 6 and 4, 6, 7.
  int base = static_cast<int>(verts.size());
  verts.insert(verts.end(), {{x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, {x0, y0, 0}});
  const Rect& uv = g.uv;
  uvs.insert(uvs.end(), {{uv.xMin(), uv.yMax()},
                         {uv.xMax(), uv.yMax()},
                         {uv.xMax(), uv.yMin()},
                         {uv.xMin(), uv.yMin()}});
  tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

template <class Line>
void SplitLines(const std::u32string& codes, Font& f, bool japanese, std::vector<Line>& lines) {
  lines.clear();
  std::size_t start = 0;
  // Runs one step past the end to close the last line, so "a\n" gives two lines, the second empty.
  for (std::size_t i = 0; i <= codes.size(); ++i) {
    if (i < codes.size() && codes[i] != U'\n') continue;
    float w = 0;
    for (std::size_t k = start; k < i; ++k)
      if (codes[k] != U'\r') w += f.GetGlyph(codes[k], japanese).advance;
    lines.push_back({start, i, w});
    start = i + 1;
  }
}

}  // namespace

bool TextMesh::Changed() const {
  return !built_ || built_text_ != text || built_size_ != characterSize ||
         built_font_size_ != fontSize || built_spacing_ != lineSpacing || built_anchor_ != anchor ||
         built_alignment_ != alignment || built_font_ != font_.get();
}

void TextMesh::Rebuild() const {
  EnsureMaterial();
  if (!Changed()) return;
  // Saved before the early return below, so an empty text or absent font also counts as built and
  // is not cleared again on each draw.
  built_ = true;
  built_text_ = text;
  built_size_ = characterSize;
  built_font_size_ = fontSize;
  built_spacing_ = lineSpacing;
  built_anchor_ = anchor;
  built_alignment_ = alignment;
  built_font_ = font_.get();
  bounds_ = Rect();
  mesh_.Clear();
  if (!font_ || text.empty()) return;

  Font& f = *font_;
  Layout& lay = layout_;
  DecodeUtf8(text, lay.codes);
  const bool japanese = Font::IsJapaneseText(lay.codes);
  SplitLines(lay.codes, f, japanese, lay.lines);
  const std::u32string& codes = lay.codes;
  const std::vector<Line>& lines = lay.lines;
  // For characterSize 2 and fontSize 20 an em is 4 units; with a 32-pixel font, scale is 0.125. A
  // fontSize of 0 or less counts as 10.
  float em = characterSize * static_cast<float>(fontSize > 0 ? fontSize : 10) / 10.0f;
  float scale = em / static_cast<float>(f.pixelSize());
  float line_h = f.lineHeight() * lineSpacing;
  float block_w = 0;
  for (const Line& l : lines) block_w = std::max(block_w, l.width);
  float block_h = line_h * static_cast<float>(lines.size());
  // Relies on TextAnchor listing its values row by row: MiddleRight is 5, so col 2 and row 1.
  int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
  float left = col == 0 ? 0 : col == 1 ? -block_w / 2 : -block_w;
  float top = row == 0 ? 0 : row == 1 ? block_h / 2 : block_h;
  bounds_ = Rect(left * scale, (top - block_h) * scale, block_w * scale, block_h * scale);
  lay.verts.clear();
  lay.uvs.clear();
  lay.tris.clear();
  for (std::size_t l = 0; l < lines.size(); ++l) {
    float pen_x = left;
    // In a block 100 wide, a line of 60 starts 20 further right when centred and 40 when
    // right-aligned.
    if (alignment == TextAlignment::Center) pen_x += (block_w - lines[l].width) / 2;
    if (alignment == TextAlignment::Right) pen_x += block_w - lines[l].width;
    float baseline = top - f.ascender() - line_h * static_cast<float>(l);
    for (std::size_t k = lines[l].begin; k < lines[l].end; ++k) {
      if (codes[k] == U'\r') continue;
      const Glyph& g = f.GetGlyph(codes[k], japanese);
      // A glyph that is not present adds no quad but still moves the pen, which keeps the line as
      // wide as SplitLines measured it.
      if (g.present) AddGlyph(g, pen_x, baseline, scale, lay.verts, lay.uvs, lay.tris);
      pen_x += g.advance;
    }
  }
  mesh_.SetVertices(lay.verts);
  mesh_.SetUV(lay.uvs);
  mesh_.SetSubMeshCount(1);
  mesh_.SetTriangles(lay.tris, 0);
}

}  // namespace engine
