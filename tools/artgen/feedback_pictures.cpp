#include "tools/artgen/feedback_pictures.h"

#include <array>
#include <string>

#include "tools/artgen/paint.h"
#include "tools/artgen/text_paint.h"
#include "tools/artgen/ui_pictures.h"

namespace artgen {
namespace {

// What one absorption gives in the first turn, the second, and from the third on.
constexpr std::array<int, 3> kGains = {3, 6, 12};
constexpr int kGainW = 120, kGainH = 64;
constexpr int kPlateW = 176, kPlateH = 44;
constexpr int kNoticeW = 420, kNoticeH = 104;

using Words = std::array<const char*, 3>;  // Japanese, English, Spanish

struct Notice {
  const char* name;
  Symbol symbol;
  Rgb color;
  Words title;
  Words where;  // the folder of the data folder it went to
};
const Notice kNotices[] = {
    {"notice_photo",
     Symbol::Camera,
     {0.6, 0.55, 0.95},
     {"しゃしんを ほぞんしたよ！", "Photo saved!", "¡Foto guardada!"},
     {"gallery フォルダに いれたよ", "in the gallery folder", "en la carpeta gallery"}},
    {"notice_share",
     Symbol::Share,
     {0.35, 0.7, 0.98},
     {"シェアしたよ！", "Shared!", "¡Compartido!"},
     {"outbox フォルダに いれたよ", "in the outbox folder", "en la carpeta outbox"}},
};

// "+N" in round bold figures: warm gold with a dark outline and a white rim, readable over
// the field, the creatures and the sky.
void DrawGain(cairo_t* cr, int gain) {
  const std::string text = "+" + std::to_string(gain);
  TextStyle rim{48, {1, 1, 1}, true, 9, {1, 1, 1}};
  DrawTextCentered(cr, text, kGainW / 2.0, kGainH / 2.0, rim);
  TextStyle face{48, {1.0, 0.72, 0.18}, true, 4, {0.55, 0.28, 0.08}};
  DrawTextCentered(cr, text, kGainW / 2.0, kGainH / 2.0, face);
}

// A light rounded plate: dark text on it reads against a bright sky and a dimmed one alike.
void DrawPlate(cairo_t* cr) {
  Panel(cr, 3, 3, kPlateW - 6, kPlateH - 8, (kPlateH - 8) / 2.0, {1.0, 0.98, 0.95},
        {0.75, 0.62, 0.85}, 0.94);
}

void DrawNotice(cairo_t* cr, const Notice& n, int lang) {
  const double h = kNoticeH - 10;
  Panel(cr, 4, 4, kNoticeW - 8, h - 4, 30, {1.0, 0.98, 0.95}, Darker(n.color, 0.1));
  const double d = h - 26;
  cairo_save(cr);
  cairo_translate(cr, 16, (h - d) / 2);
  DrawRoundButton(cr, d, n.color, n.symbol);
  cairo_restore(cr);
  const double left = 16 + d + 12, right = kNoticeW - 18;
  const double cx = (left + right) / 2;
  const std::string title = n.title[static_cast<std::size_t>(lang)];
  const std::string where = n.where[static_cast<std::size_t>(lang)];
  TextStyle big{30, {0.22, 0.17, 0.32}, true, 0, {1, 1, 1}};
  big.size = FitTextSize(cr, title, big, right - left);
  DrawTextCentered(cr, title, cx, h * 0.38, big);
  TextStyle small{21, {0.35, 0.3, 0.45}, true, 0, {1, 1, 1}};
  small.size = FitTextSize(cr, where, small, right - left);
  DrawTextCentered(cr, where, cx, h * 0.72, small);
}

}  // namespace

void AddFeedbackPictures(Sheet& sheet) {
  for (int gain : kGains)
    sheet.Add("gain_" + std::to_string(gain), kGainW, kGainH,
              [gain](cairo_t* cr) { DrawGain(cr, gain); });
  sheet.Add("plate_exp", kPlateW, kPlateH, [](cairo_t* cr) { DrawPlate(cr); });
  for (const Notice& n : kNotices)
    for (int lang = 0; lang < 3; ++lang)
      sheet.Add(std::string(n.name) + kLanguageSuffixes[lang], kNoticeW, kNoticeH,
                [&n, lang](cairo_t* cr) { DrawNotice(cr, n, lang); });
}

}  // namespace artgen
