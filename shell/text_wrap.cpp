#include "shell/text_wrap.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/font.h"
#include "engine/ui/text_mesh.h"

namespace {

// Each step of shrinking keeps this share of the size; the print never goes below kFloor of
// the asked size (a text that long is cut by its panel's owner, not made unreadable).
constexpr float kShrinkStep = 0.95f;
constexpr float kFloor = 0.4f;

bool IsWide(char32_t c) {
  return c >= 0x2E80;  // CJK, kana, full-width forms and punctuation
}

// Marks that may not start a line: closing brackets and quotes, closing punctuation, the
// small kana, the long-vowel mark and the iteration marks, which belong to what precedes them.
bool NoLineStart(char32_t c) {
  static constexpr std::u32string_view kMarks =
      U"、。，．,.・･：；:;？！?!‼⁇⁈⁉…‥〜～ーｰ゛゜ゝゞヽヾ々〻%％"
      U"」』）】〉》〕］｝〙〗〟｣)]}’”»"
      U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶｧｨｩｪｫｬｭｮｯ";
  return kMarks.find(c) != std::u32string_view::npos || (c >= 0x31F0 && c <= 0x31FF);
}
// Marks that may not end a line: opening brackets and quotes.
bool NoLineEnd(char32_t c) {
  static constexpr std::u32string_view kMarks = U"「『（【〈《〔［｛〘〖〝｢([{‘“«¿¡";
  return kMarks.find(c) != std::u32string_view::npos;
}
// Katakana with the long-vowel and iteration marks (full and half width); the middle dot
// that parts two katakana words is not one of them.
bool IsKatakana(char32_t c) {
  return (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FF) ||
         (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The paragraph as one line: a break between two Latin words becomes a space, one between
// Japanese characters disappears.
std::u32string Join(const std::u32string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == U'\r') continue;
    if (c != U'\n') {
      out += c;
      continue;
    }
    char32_t next = i + 1 < text.size() ? text[i + 1] : U' ';
    bool wide = (!out.empty() && IsWide(out.back())) || IsWide(next);
    if (!wide && !out.empty() && out.back() != U' ' && next != U' ' && next != U'\n') out += U' ';
  }
  return out;
}

// Pieces that stay on one line: the line cut at each blank (a piece of its own) and at each
// place a line may break.
std::vector<std::u32string> Pieces(const std::u32string& line) {
  std::vector<std::u32string> pieces;
  std::u32string piece;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == U' ') {
      pieces.emplace_back(U" ");
      continue;
    }
    piece += line[i];
    const char32_t next = i + 1 < line.size() ? line[i + 1] : U' ';
    if (next == U' ' || TextWrap::MayBreakBetween(line[i], next)) {
      pieces.push_back(piece);
      piece.clear();
    }
  }
  return pieces;
}

// The paragraph joined and set again into lines no wider than max_width, measured in the face
// the text mesh sets a text of that kind in (japanese: the whole text is Japanese).
std::string WrapParagraph(const std::u32string& codes, engine::Font& font, float scale,
                          float max_width, bool japanese) {
  auto width = [&](const std::u32string& s) {
    float w = 0;
    for (char32_t c : s) w += font.GetGlyph(c, japanese).advance;
    return w * scale;
  };
  std::vector<std::u32string> lines(1);
  float line_w = 0;
  bool space = false;
  for (const std::u32string& piece : Pieces(Join(codes))) {
    if (piece == U" ") {
      space = !lines.back().empty();
      continue;
    }
    const float gap = space ? width(U" ") : 0, w = width(piece);
    if (!lines.back().empty() && line_w + gap + w > max_width) {
      lines.emplace_back(piece);
      line_w = w;
    } else {
      if (space) lines.back() += U' ';
      lines.back() += piece;
      line_w += gap + w;
    }
    space = false;
  }
  std::string out;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    if (l) out += '\n';
    for (char32_t c : lines[l]) AppendUtf8(out, c);
  }
  return out;
}

}  // namespace

bool TextWrap::MayBreakBetween(char32_t before, char32_t after) {
  if (NoLineEnd(before) || NoLineStart(after)) return false;
  if (IsKatakana(before) && IsKatakana(after)) return false;  // inside a katakana word
  return IsWide(before) || IsWide(after);  // Latin words and numbers break at blanks only
}

std::string TextWrap::Wrap(const std::string& paragraph, engine::Font& font, float scale,
                           float max_width) {
  const std::u32string codes = engine::DecodeUtf8(paragraph);
  return WrapParagraph(codes, font, scale, max_width, engine::Font::IsJapaneseText(codes));
}

std::string TextWrap::WrapLines(const std::string& text, engine::Font& font, float scale,
                                float max_width) {
  const std::u32string codes = engine::DecodeUtf8(text);
  const bool japanese = engine::Font::IsJapaneseText(codes);
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = codes.find(U'\n', start);
    const std::u32string line =
        codes.substr(start, end == std::u32string::npos ? end : end - start);
    if (!line.empty()) out += WrapParagraph(line, font, scale, max_width, japanese);
    if (end == std::u32string::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

void TextWrap::Set(const std::string& paragraph) {
  paragraph_ = paragraph;
  auto* text = gameObject().GetComponent<engine::TextMesh>();
  if (!text) return;
  if (designSize <= 0) designSize = text->characterSize;
  engine::Font* font = text->font().get();
  if (!font || maxWidth <= 0) {
    text->text = paragraph;
    text->characterSize = designSize;
    return;
  }
  const float per_size = static_cast<float>(text->fontSize > 0 ? text->fontSize : 10) / 10.0f /
                         static_cast<float>(font->pixelSize());
  for (float size = designSize;; size *= kShrinkStep) {
    const bool last = size * kShrinkStep < designSize * kFloor;
    text->characterSize = size;
    text->text = keepBreaks ? WrapLines(paragraph, *font, size * per_size, maxWidth)
                            : Wrap(paragraph, *font, size * per_size, maxWidth);
    const engine::Rect box = text->textBounds();
    if (last || ((maxHeight <= 0 || box.height <= maxHeight) && box.width <= maxWidth)) break;
  }
}

void TextWrap::ScaleDesignSize(float factor) {
  if (designSize <= 0)
    if (auto* text = gameObject().GetComponent<engine::TextMesh>())
      designSize = text->characterSize;
  designSize *= factor;
  Set(paragraph_);
}
