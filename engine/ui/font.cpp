#include "engine/ui/font.h"

#include <ft2build.h>
#include <sys/mman.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/regular_file.h"

namespace engine {
namespace {

constexpr int kAtlasSize = 2048;
// Far more than a font with every CJK glyph needs.
constexpr std::size_t kMaxFontBytes = std::size_t{256} << 20;
constexpr int kPadding = 2;

struct DefaultState {
  bool tried = false;
  std::shared_ptr<Font> font;
};
DefaultState& default_state() {
  static DefaultState s;
  return s;
}

}  // namespace

std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  DecodeUtf8(s, out);
  return out;
}

void DecodeUtf8(const std::string& s, std::u32string& out) {
  out.clear();
  out.reserve(s.size());
  std::size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > n) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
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
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
  if (map_) ::munmap(map_, map_size_);
}

std::shared_ptr<Font> Font::Open(const std::string& file, int pixel_size) {
  std::shared_ptr<Font> f(new Font());
  f->file_ = file;
  f->pixel_size_ = pixel_size > 4 ? pixel_size : 40;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    Log::Error("text: FreeType cannot start; text draws nothing");
    return nullptr;
  }
  f->library_ = lib;
  std::string error;
  std::optional<RegularFile> in = RegularFile::Open(file, kMaxFontBytes, &error);
  if (!in) {
    Log::Error("text: cannot open the font \"" + file + "\": " + error + "; text draws nothing");
    return nullptr;
  }
  // Mapped, as FreeType maps a font it opens itself: only the glyphs used are ever read.
  if (in->size() > 0) {
    void* map = ::mmap(nullptr, in->size(), PROT_READ, MAP_PRIVATE, in->descriptor(), 0);
    if (map != MAP_FAILED) {
      f->map_ = map;
      f->map_size_ = in->size();
    }
  }
  FT_Face face = nullptr;
  if (!f->map_ || FT_New_Memory_Face(lib, static_cast<const FT_Byte*>(f->map_),
                                     static_cast<FT_Long>(f->map_size_), 0, &face) != 0) {
    Log::Error("text: cannot open the font \"" + file + "\"; text draws nothing");
    return nullptr;
  }
  f->face_ = face;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(f->pixel_size_));
  f->line_height_ = static_cast<float>(face->size->metrics.height) / 64.0f;
  f->ascender_ = static_cast<float>(face->size->metrics.ascender) / 64.0f;
  f->atlas_ = std::make_shared<Texture>("font:" + file, kAtlasSize, kAtlasSize);
  // The atlas is white; glyph coverage goes into alpha.
  for (std::size_t i = 0; i < f->atlas_->pixels.size(); i += 4)
    f->atlas_->pixels[i] = f->atlas_->pixels[i + 1] = f->atlas_->pixels[i + 2] = 255;
  f->atlas_->MarkChanged();
  return f;
}

std::shared_ptr<Font> Font::Default() {
  DefaultState& s = default_state();
  if (s.tried) return s.font;
  s.tried = true;
  std::string file;
  if (const char* env = std::getenv("NIMBET_FONT"); env && *env) {
    file = env;
  } else {
    for (const char* c : {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                          "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"}) {
      std::error_code ec;
      if (std::filesystem::exists(c, ec)) {
        file = c;
        break;
      }
    }
  }
  if (file.empty()) {
    Log::Error(
        "text: no font: /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf is missing (install "
        "fonts-ipafont-gothic or set NIMBET_FONT); text draws nothing");
    return nullptr;
  }
  s.font = Open(file);
  return s.font;
}

void Font::ResetDefault() {
  default_state() = DefaultState{};
}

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

const Glyph& Font::GetGlyph(char32_t code) {
  auto it = glyphs_.find(code);
  if (it != glyphs_.end()) return it->second;
  Glyph& g = glyphs_[code];
  auto face = static_cast<FT_Face>(face_);
  FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  g.advance = static_cast<float>(slot->advance.x) / 64.0f;
  const FT_Bitmap& bm = slot->bitmap;
  int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  if (w == 0 || h == 0) return g;  // a blank: advance only
  int x = 0, y = 0;
  if (!Place(w, h, &x, &y)) {
    if (!full_warned_) Log::Warning("text: the glyph atlas of \"" + file_ + "\" is full");
    full_warned_ = true;
    return g;
  }
  auto& px = atlas_->pixels;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      px[(static_cast<std::size_t>(y + row) * kAtlasSize + x + col) * 4 + 3] =
          bm.buffer[row * bm.pitch + col];
  atlas_->MarkChanged();
  g.present = true;
  g.left = static_cast<float>(slot->bitmap_left);
  g.bottom = static_cast<float>(slot->bitmap_top - h);
  g.width = static_cast<float>(w);
  g.height = static_cast<float>(h);
  // Texture rows run top-down; v runs bottom-up.
  float s = 1.0f / kAtlasSize;
  g.uv = Rect(x * s, 1.0f - (y + h) * s, w * s, h * s);
  return g;
}

}  // namespace engine
