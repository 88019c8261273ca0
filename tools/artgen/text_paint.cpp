/*
 * Lays out text with Pango and paints it on a cairo context, or reports its size or the family a
 * font request resolves to. Measuring and drawing both build their layout through MakeLayout, so a
 * size found by FitTextSize holds for DrawTextCentered with the same text and style. A layout
 * lives only for one call; the default font map and the library caches last between calls until
 * ReleaseTextFonts drops them.
 */
#include "tools/artgen/text_paint.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <memory>

namespace artgen {
namespace {

// A Latin text (English, Spanish) is set in Open Sans, with IPA Gothic for whatever Open Sans
// lacks; a Japanese text wholly in IPA Gothic, its Latin letters and digits too, as the game's
// text meshes set them.
constexpr const char* kLatinFamilies = "Open Sans,IPAGothic";

// One character in these ranges decides for the whole text: "はい" begins at U+306F and gives true,
// while "Sí" (U+0053, U+00ED) gives false. Malformed UTF-8 met before such a character ends the
// scan with false, so the Latin families are used.
bool IsJapaneseText(const std::string& text) {
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char_validated(p, -1);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return false;
    if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
        (c >= 0x20000 && c <= 0x3FFFF))
      return true;
  }
  return false;
}

struct LayoutDeleter {
  void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

LayoutPtr MakeLayout(cairo_t* cr, const std::string& text, const TextStyle& style) {
  // Fixed rendering options: no hinting, grey antialiasing, so the bytes never depend on the
  // desktop's font settings.
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  LayoutPtr layout(pango_cairo_create_layout(cr));
  pango_cairo_context_set_font_options(pango_layout_get_context(layout.get()), fo);
  // A layout does not notice changes to its context by itself; this makes it drop anything
  // computed with the former options.
  pango_layout_context_changed(layout.get());
  cairo_font_options_destroy(fo);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, IsJapaneseText(text) ? kJapaneseFamily : kLatinFamilies);
  pango_font_description_set_weight(desc, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // An absolute size is in Pango units per pixel and ignores the screen resolution: size 24
  // becomes 24 * 1024.
  pango_font_description_set_absolute_size(desc, style.size * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), desc);
  pango_font_description_free(desc);
  pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
  pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
  return layout;
}

}  // namespace

// Gives an empty string when no font can be loaded, which equals no family name asked for.
std::string ResolvedTextFamily(const char* family_asked) {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* ctx = pango_font_map_create_context(map);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, family_asked);
  PangoFont* font = pango_font_map_load_font(map, ctx, desc);
  std::string family;
  if (font) {
    PangoFontDescription* got = pango_font_describe(font);
    if (const char* f = pango_font_description_get_family(got)) family = f;
    pango_font_description_free(got);
    g_object_unref(font);
  }
  pango_font_description_free(desc);
  g_object_unref(ctx);
  return family;
}

void MeasureText(cairo_t* cr, const std::string& text, const TextStyle& style, double* w,
                 double* h) {
  LayoutPtr layout = MakeLayout(cr, text, style);
  PangoRectangle ink, logical;
  // The logical box counts line height and advances, not the ink, and knows nothing of
  // style.outline.
  pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
  *w = logical.width;
  *h = logical.height;
}

void DrawTextCentered(cairo_t* cr, const std::string& text, double cx, double cy,
                      const TextStyle& style) {
  LayoutPtr layout = MakeLayout(cr, text, style);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
  cairo_save(cr);
  // The layout is placed by its origin, so the box's own offset is taken off too: a box 100 wide
  // with x = 0, centred on 64, starts at 14.
  cairo_move_to(cr, cx - logical.width / 2.0 - logical.x, cy - logical.height / 2.0 - logical.y);
  if (style.outline > 0) {
    pango_cairo_layout_path(cr, layout.get());
    SetColor(cr, style.outline_color);
    // A stroke straddles the glyph edge, so twice the width leaves style.outline outside; the fill
    // covers the inner half.
    cairo_set_line_width(cr, style.outline * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // cairo_stroke cleared the path and with it the current point.
    cairo_move_to(cr, cx - logical.width / 2.0 - logical.x, cy - logical.height / 2.0 - logical.y);
  }
  SetColor(cr, style.color);
  pango_cairo_show_layout(cr, layout.get());
  cairo_restore(cr);
}

void ReleaseTextFonts() {
  // Pango's font map goes first, because cairo's reset needs its fonts to be no longer in use.
  pango_cairo_font_map_set_default(nullptr);
  cairo_debug_reset_static_data();
}

// Steps down by whole pixels: 13.5, 12.5, then 11.5, which is returned even if still too wide.
// After 40 steps the size is returned unmeasured, so a start of 100 never goes below 60.
double FitTextSize(cairo_t* cr, const std::string& text, TextStyle style, double max_width) {
  for (int i = 0; i < 40; ++i) {
    double w, h;
    MeasureText(cr, text, style, &w, &h);
    if (w <= max_width || style.size <= 12) return style.size;
    style.size -= 1;
  }
  return style.size;
}

}  // namespace artgen
