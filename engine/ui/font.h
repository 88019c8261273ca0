// A font rasterised with FreeType into one glyph atlas texture (coverage only, drawn white),
// glyphs added as texts ask for them. A font has one face, or two: a proportional Latin face
// for English and Spanish texts and a Japanese face for Japanese texts (and for whatever the
// Latin face lacks). The default font pairs Open Sans (Debian's fonts-open-sans) with IPA
// Gothic (fonts-ipafont-gothic).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math/rect.h"
#include "engine/render/texture.h"

namespace engine {

struct Glyph {
  bool present = false;  // false: the font has no picture for it (or the atlas is full)
  // Box of the picture relative to the pen on the baseline, in pixels, y up.
  float left = 0, bottom = 0, width = 0, height = 0;
  float advance = 0;  // pixels
  Rect uv;            // in the atlas, v up
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Opens a TrueType/OpenType file that sets every text, rasterised at pixel_size pixels per
  // em. Absent, with one logged error naming the file, when it cannot be opened or is not a
  // regular file.
  static std::shared_ptr<Font> Open(const std::string& file, int pixel_size = 40);
  // Opens a Latin face and a Japanese face as one font. Either file may be empty; one that
  // cannot be opened is logged once and the font carries on with the other. Absent when
  // neither opens.
  static std::shared_ptr<Font> OpenPair(const std::string& latin_file,
                                        const std::string& japanese_file, int pixel_size = 40);
  // The default font: the Latin face $NIMBET_LATIN_FONT, else Open Sans at its Debian path,
  // with the Japanese face $NIMBET_FONT, else IPA Gothic at its Debian paths. Opened once; a
  // missing face is logged once, and without both every later call is absent too.
  static std::shared_ptr<Font> Default();
  // Forgets the default font (tests).
  static void ResetDefault();
  // The files the default font takes its faces from; empty when missing.
  static std::string DefaultLatinFile();
  static std::string DefaultJapaneseFile();

  // Whether a text is Japanese: it holds a kana, a CJK character or a full-width form. A
  // Japanese text is set wholly in the Japanese face, its Latin letters and digits too, so a
  // line never mixes two designs of the same letter.
  static bool IsJapaneseText(std::u32string_view codes);

  // The glyph of a code point in a text of the given kind, rasterised on first use: from the
  // face of that kind of text, or from the other face when that one has no picture for it.
  const Glyph& GetGlyph(char32_t code, bool japanese_text = false);
  int pixelSize() const { return pixel_size_; }
  // Pixels from one baseline to the next, the same for both faces (those of the Japanese face
  // when there is one), so a screen's lines stand alike in every language.
  float lineHeight() const { return line_height_; }
  float ascender() const { return ascender_; }
  // The atlas; its version changes when glyphs are added.
  const std::shared_ptr<Texture>& atlas() const { return atlas_; }
  // The file of the Japanese face, or of the Latin one when there is no Japanese face.
  const std::string& file() const { return file_; }
  bool hasLatinFace() const { return faces_[kLatin] != nullptr; }
  bool hasJapaneseFace() const { return faces_[kJapanese] != nullptr; }

 private:
  enum FaceIndex { kLatin = 0, kJapanese = 1 };
  Font() = default;
  bool Place(int w, int h, int* x, int* y);
  // A face's glyph of a code point, rasterised on first use; absent when the face has none.
  const Glyph* FaceGlyph(FaceIndex which, char32_t code);

  std::string file_;
  void* library_ = nullptr;              // FT_Library
  void* faces_[2] = {nullptr, nullptr};  // FT_Face by FaceIndex
  // Each face's file, mapped: the face reads its glyphs from there while it lives.
  struct Mapping {
    void* data = nullptr;
    std::size_t size = 0;
  };
  Mapping maps_[2];
  int pixel_size_ = 40;
  float line_height_ = 0;
  float ascender_ = 0;
  std::shared_ptr<Texture> atlas_;
  struct Entry {
    bool in_face = false;  // the face has a glyph for the code point
    Glyph glyph;
  };
  // By code point, for each face.
  std::unordered_map<char32_t, Entry> glyphs_[2];
  int shelf_x_ = 1, shelf_y_ = 1, shelf_h_ = 0;
  bool full_warned_ = false;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& text);
// The same into out, reusing its storage.
void DecodeUtf8(const std::string& text, std::u32string& out);

}  // namespace engine
