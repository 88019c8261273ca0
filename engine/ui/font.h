// A font rasterised with FreeType into one glyph atlas texture (white, coverage in alpha),
// glyphs added as texts ask for them. The default font covers Japanese, English and Spanish
// (IPA Gothic from Debian's fonts-ipafont-gothic).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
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

  // Opens a TrueType/OpenType file, rasterised at pixel_size pixels per em. Absent, with one
  // logged error naming the file, when it cannot be opened or is not a regular file.
  static std::shared_ptr<Font> Open(const std::string& file, int pixel_size = 40);
  // The default font: $NIMBET_FONT, else IPA Gothic at its Debian paths. Opened once; when it
  // is missing the error is logged once and every later call is absent too.
  static std::shared_ptr<Font> Default();
  // Forgets the default font (tests).
  static void ResetDefault();

  // The glyph of a code point, rasterised on first use.
  const Glyph& GetGlyph(char32_t code);
  int pixelSize() const { return pixel_size_; }
  // Pixels from one baseline to the next.
  float lineHeight() const { return line_height_; }
  float ascender() const { return ascender_; }
  // The atlas; its version changes when glyphs are added.
  const std::shared_ptr<Texture>& atlas() const { return atlas_; }
  const std::string& file() const { return file_; }

 private:
  Font() = default;
  bool Place(int w, int h, int* x, int* y);

  std::string file_;
  // The file, mapped: the face reads its glyphs from here while it lives.
  void* map_ = nullptr;
  std::size_t map_size_ = 0;
  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
  int pixel_size_ = 40;
  float line_height_ = 0;
  float ascender_ = 0;
  std::shared_ptr<Texture> atlas_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  int shelf_x_ = 1, shelf_y_ = 1, shelf_h_ = 0;
  bool full_warned_ = false;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& text);
// The same into out, reusing its storage.
void DecodeUtf8(const std::string& text, std::u32string& out);

}  // namespace engine
