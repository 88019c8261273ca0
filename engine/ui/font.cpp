/*
 * Turns UTF-8 text into code points and code points into glyphs drawn from one shared atlas
 * texture. A font is built by mapping up to two font files and giving each its own FreeType face,
 * with line metrics taken from the Japanese face when it opened. Glyphs are rasterised on first
 * request: the face preferred for the text is tried, then the other, and the picture is packed
 * into the atlas and remembered per face. The default font is opened at most once per context, and
 * a failed attempt is remembered too until it is reset.
 */
#include "engine/ui/font.h"

#include <ft2build.h>
#include <sys/mman.h>

#include "engine/core/context.h"
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/regular_file.h"

namespace engine {
namespace {

// Both the side of the square atlas and its row stride: glyph copying and the uv scale in
// FaceGlyph rely on the same number.
constexpr int kAtlasSize = 2048;
// Far more than a font with every CJK glyph needs.
constexpr std::size_t kMaxFontBytes = std::size_t{256} << 20;
// Blank texels left after each glyph, so a sampler that blends neighbouring texels does not pick
// up the next picture.
constexpr int kPadding = 2;

// Kept in the current Context. "tried" is separate from "font" because a null font after an
// attempt means failure, not that opening is still to be done.
struct DefaultState {
  bool tried = false;
  std::shared_ptr<Font> font;
};
DefaultState& default_state() {
  return engine::Context::Current().Slot<DefaultState>();
}

// The Debian paths of the default faces.
constexpr const char* kOpenSans = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";
constexpr const char* kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr const char* kIpaGothicAlias = "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf";

// Opens each file to prove it can be read, not merely that it exists; gives the first that opens,
// or an empty string.
std::string FirstReadable(std::initializer_list<const char*> files) {
  for (const char* c : files)
    if (FILE* fp = std::fopen(c, "rb")) {
      std::fclose(fp);
      return c;
    }
  return "";
}

}  // namespace

std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  DecodeUtf8(s, out);
  return out;
}

void DecodeUtf8(const std::string& s, std::u32string& out) {
  out.clear();
  // Each code point uses at least one byte, so the byte count is an upper bound and the loop never
  // reallocates.
  out.reserve(s.size());
  std::size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
    // invalid lead. A sequence cut off by the end of the string is rejected before its missing
    // bytes are read.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > n) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The shift strips the length bits from the lead byte. E3 81 82 has length 3: E3 & 0F gives 3,
    // then 81 makes it C1 and 82 makes it U+3042.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest value each length may encode, which rejects overlong forms. C0 80 decodes to 0,
    // below 0x80, so C0 becomes U+FFFD; only one byte is skipped, and 80 then yields a second
    // U+FFFD.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
}

Font::~Font() {
  // The order matters: faces belong to the library and read from the mapped files, so they go
  // first, then the library, and the mappings last.
  for (void* face : faces_)
    if (face) FT_Done_Face(static_cast<FT_Face>(face));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
  for (const Mapping& map : maps_)
    if (map.data) ::munmap(map.data, map.size);
}

std::shared_ptr<Font> Font::Open(const std::string& file, int pixel_size) {
  // With the Latin slot empty, GetGlyph falls through to this one face for every kind of text.
  return OpenPair("", file, pixel_size);
}

std::shared_ptr<Font> Font::OpenPair(const std::string& latin_file,
                                     const std::string& japanese_file, int pixel_size) {
  std::shared_ptr<Font> f(new Font());
  f->pixel_size_ = pixel_size > 4 ? pixel_size : 40;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    Log::Error("text: FreeType cannot start; text draws nothing");
    return nullptr;
  }
  f->library_ = lib;
  // Indexed by FaceIndex, so the Latin file must stay first.
  const std::string files[2] = {latin_file, japanese_file};
  std::string failed;
  for (FaceIndex which : {kLatin, kJapanese}) {
    const std::string& file = files[which];
    if (file.empty()) continue;
    std::string error;
    std::optional<RegularFile> in = RegularFile::Open(file, kMaxFontBytes, &error);
    // Mapped, as FreeType maps a font it opens itself: only the glyphs used are ever read.
    Mapping& map = f->maps_[which];
    if (in && in->size() > 0) {
      // The mapping outlives the descriptor and is released by the destructor, even when FreeType
      // rejects the data.
      void* data = ::mmap(nullptr, in->size(), PROT_READ, MAP_PRIVATE, in->descriptor(), 0);
      if (data != MAP_FAILED) map = {data, in->size()};
    }
    FT_Face face = nullptr;
    if (!map.data || FT_New_Memory_Face(lib, static_cast<const FT_Byte*>(map.data),
                                        static_cast<FT_Long>(map.size), 0, &face) != 0) {
      failed += (failed.empty() ? "" : " and ") + QuotePath(file) + (in ? "" : ": " + error);
      continue;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(f->pixel_size_));
    f->faces_[which] = face;
  }
  if (!f->hasLatinFace() && !f->hasJapaneseFace()) {
    Log::Error("text: cannot open the font " + (failed.empty() ? "\"\"" : failed) +
               "; text draws nothing");
    return nullptr;
  }
  if (!failed.empty())
    Log::Error("text: cannot open the font " + failed + "; its texts are set in the other face");
  // The lines stand at the Japanese face's spacing in every language.
  const FaceIndex metrics = f->hasJapaneseFace() ? kJapanese : kLatin;
  auto face = static_cast<FT_Face>(f->faces_[metrics]);
  f->file_ = files[metrics];
  // FreeType's scaled metrics are in 1/64 pixel: 2560 means 40 pixels.
  f->line_height_ = static_cast<float>(face->size->metrics.height) / 64.0f;
  f->ascender_ = static_cast<float>(face->size->metrics.ascender) / 64.0f;
  // The atlas holds glyph coverage only: drawn white with that alpha, starting empty.
  // Zeroed by the allocator: only the pages the glyphs land on are ever touched.
  f->atlas_ =
      Texture::Zeroed("font:" + f->file_, kAtlasSize, kAtlasSize, TextureFormat::kCoverage8);
  return f;
}

std::string Font::DefaultLatinFile() {
  // A path from the environment is not checked here; if it cannot be opened, OpenPair logs it.
  if (const char* env = std::getenv("NIMBET_LATIN_FONT"); env && *env) return env;
  return FirstReadable({kOpenSans});
}

std::string Font::DefaultJapaneseFile() {
  if (const char* env = std::getenv("NIMBET_FONT"); env && *env) return env;
  return FirstReadable({kIpaGothic, kIpaGothicAlias});
}

std::shared_ptr<Font> Font::Default() {
  DefaultState& s = default_state();
  if (s.tried) return s.font;
  // Set before anything can fail, so a missing font is neither searched for nor logged again on
  // each call.
  s.tried = true;
  const std::string latin = DefaultLatinFile(), japanese = DefaultJapaneseFile();
  if (latin.empty() && japanese.empty()) {
    Log::Error(std::string("text: no font: ") + kOpenSans + " and " + kIpaGothic +
               " are missing (install fonts-open-sans and fonts-ipafont-gothic, or set "
               "NIMBET_LATIN_FONT and NIMBET_FONT); text draws nothing");
    return nullptr;
  }
  if (japanese.empty())
    Log::Error(std::string("text: no Japanese font: ") + kIpaGothic +
               " is missing (install fonts-ipafont-gothic or set NIMBET_FONT); Japanese texts "
               "draw only what the Latin face has");
  if (latin.empty())
    Log::Error(std::string("text: no Latin font: ") + kOpenSans +
               " is missing (install fonts-open-sans or set NIMBET_LATIN_FONT); Latin texts are "
               "set in the Japanese face");
  s.font = OpenPair(latin, japanese);
  return s.font;
}

void Font::ResetDefault() {
  // Drops only this reference; a font still held elsewhere stays alive.
  default_state() = DefaultState{};
}

bool Font::IsJapaneseText(std::u32string_view codes) {
  for (char32_t c : codes)
    if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
        (c >= 0x20000 && c <= 0x3FFFF))
      return true;
  return false;
}

// Packs glyphs left to right on shelves as tall as their tallest glyph. After a 20x30 glyph at
// (1,1) the next goes to x = 23, and if that shelf stays 30 high the next one starts at y = 33.
// Space is never given back.
bool Font::Place(int w, int h, int* x, int* y) {
  if (shelf_x_ + w + kPadding > kAtlasSize) {
    shelf_x_ = 1;
    shelf_y_ += shelf_h_ + kPadding;
    shelf_h_ = 0;
  }
  if (shelf_y_ + h + kPadding > kAtlasSize || w + 2 > kAtlasSize) return false;
  *x = shelf_x_;
  *y = shelf_y_;
  shelf_x_ += w + kPadding;
  if (h > shelf_h_) shelf_h_ = h;
  return true;
}

// The reference stays valid while the font lives, since later insertions into the map do not move
// its entries.
const Glyph& Font::GetGlyph(char32_t code, bool japanese_text) {
  static const Glyph kMissing;
  const FaceIndex first = japanese_text ? kJapanese : kLatin;
  const FaceIndex second = japanese_text ? kLatin : kJapanese;
  if (const Glyph* g = FaceGlyph(first, code)) return *g;
  if (const Glyph* g = FaceGlyph(second, code)) return *g;
  return kMissing;
}

const Glyph* Font::FaceGlyph(FaceIndex which, char32_t code) {
  auto face = static_cast<FT_Face>(faces_[which]);
  if (!face) return nullptr;
  // The entry is added before the face is asked, so a code point the face lacks is remembered with
  // in_face false and not looked up again.
  auto [it, added] = glyphs_[which].try_emplace(code);
  Entry& e = it->second;
  if (!added) return e.in_face ? &e.glyph : nullptr;
  FT_UInt index = FT_Get_Char_Index(face, code);
  // Index 0 is the font's missing-glyph box; treating it as absent lets GetGlyph try the other
  // face.
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return nullptr;
  e.in_face = true;
  Glyph& g = e.glyph;
  FT_GlyphSlot slot = face->glyph;
  g.advance = static_cast<float>(slot->advance.x) / 64.0f;
  const FT_Bitmap& bm = slot->bitmap;
  int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  if (w == 0 || h == 0) return &g;  // a blank: advance only
  int x = 0, y = 0;
  // With no room left the glyph keeps its advance but not its picture, so the text's spacing
  // holds. The entry is cached like this and placement is not retried.
  if (!Place(w, h, &x, &y)) {
    if (!full_warned_) Log::Warning("text: the glyph atlas of " + QuotePath(file_) + " is full");
    full_warned_ = true;
    return &g;
  }
  std::uint8_t* px = atlas_->data();
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      px[static_cast<std::size_t>(y + row) * kAtlasSize + x + col] =
          bm.buffer[row * bm.pitch + col];
  atlas_->MarkChanged();
  g.present = true;
  g.left = static_cast<float>(slot->bitmap_left);
  // Negative for a picture reaching below the baseline: a top of 28 with 30 rows gives -2.
  g.bottom = static_cast<float>(slot->bitmap_top - h);
  g.width = static_cast<float>(w);
  g.height = static_cast<float>(h);
  // Texture rows run top-down; v runs bottom-up.
  float s = 1.0f / kAtlasSize;
  // The rectangle starts at the picture's bottom edge: with y = 1 and h = 30, v is 1 - 31/2048.
  g.uv = Rect(x * s, 1.0f - (y + h) * s, w * s, h * s);
  return &g;
}

}  // namespace engine
