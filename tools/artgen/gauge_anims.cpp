// The animated UI pieces: the experience gauge, the book's collection gauge, the info button
// of the book and the update notice of the ending. They share one sheet.
#include <cmath>

#include "tools/artgen/motion.h"
#include "tools/artgen/screen_art.h"
#include "tools/artgen/sheet.h"
#include "tools/artgen/ui_pictures.h"

namespace artgen {
namespace {

constexpr const char* kSheetFile = "x_ui_anim.png";
constexpr int kGaugeFrames = 300;  // frame 0 empty, frame 299 full
constexpr int kFillW = 300, kFillH = 26;
constexpr int kCompFrames = 101;  // one frame per percent
constexpr int kCompFillW = 260;
// The heart's centre: its 60-pixel picture ends left of where the cap can reach (half the
// cap's width before the fill's start).
constexpr int kHeartX = -30 - kFillH / 2;

// Makes a part on the shared sheet; (ox, oy) is the point of the picture that is placed on (x, y).
// Origins are given in pixels, so they must follow any change of size in AddPictures.
RigPart Pic(const std::string& picture, int ox, int oy, int x, int y, int prio,
            const std::string& blend = "Mix") {
  RigPart p;
  p.picture = picture;
  p.doc.origin_x = ox;
  p.doc.origin_y = oy;
  p.doc.alpha_blend = blend;
  p.x = x;
  p.y = y;
  p.prio = prio;
  return p;
}

const Words kCompWords = {"コレクション", "Collection", "Colección"};
const Words kNewsWords = {"アップデート情報", "What’s new", "Novedades"};

void AddPictures(Sheet& sheet) {
  sheet.Add("bar_frame", kFillW + 24, kFillH + 22,
            [](cairo_t* cr) { DrawBarFrame(cr, kFillW + 24, kFillH + 22); });
  sheet.Add("bar_fill", kFillW, kFillH, [](cairo_t* cr) {
    DrawBarFill(cr, kFillW, kFillH, {1.0, 0.55, 0.7}, {1.0, 0.78, 0.3});
  });
  sheet.Add("bar_cap", kFillH, kFillH, [](cairo_t* cr) {
    EllipsePath(cr, kFillH / 2.0, kFillH / 2.0, kFillH / 2.0 - 1, kFillH / 2.0 - 1);
    SetColor(cr, {1.0, 0.8, 0.35});
    cairo_fill(cr);
    Highlight(cr, kFillH * 0.4, kFillH * 0.35, kFillH * 0.2, kFillH * 0.12, 0.8);
  });
  sheet.Add("heart", 60, 60, [](cairo_t* cr) {
    HeartPath(cr, 30, 32, 50);
    ShadeAndOutline(cr, {1.0, 0.42, 0.55});
    Highlight(cr, 20, 20, 7, 4, 0.8);
  });
  sheet.Add("comp_frame", kCompFillW + 24, kFillH + 22,
            [](cairo_t* cr) { DrawBarFrame(cr, kCompFillW + 24, kFillH + 22); });
  sheet.Add("comp_fill", kCompFillW, kFillH, [](cairo_t* cr) {
    DrawBarFill(cr, kCompFillW, kFillH, {0.45, 0.75, 1.0}, {0.55, 0.95, 0.7});
  });
  sheet.Add("comp_star", 56, 56, [](cairo_t* cr) {
    StarPath(cr, 28, 30, 25, 11);
    ShadeAndOutline(cr, {1.0, 0.82, 0.25});
  });
  AddInEveryLanguage(sheet, "comp_word", 200, 34, [](cairo_t* cr, std::size_t lang) {
    TextStyle ts;
    ts.size = 24;
    ts.color = {0.3, 0.22, 0.45};
    ts.outline = 3;
    DrawTextCentered(cr, kCompWords[lang], 100, 17, ts);
  });
  sheet.Add("info_face", 96, 96, [](cairo_t* cr) {
    DrawRoundButton(cr, 96, {0.35, 0.7, 0.95}, Symbol::Apps);
  });
  AddInEveryLanguage(sheet, "news", 260, 64, [](cairo_t* cr, std::size_t lang) {
    DrawRibbon(cr, 260, 64, {1.0, 0.5, 0.45}, kNewsWords[lang]);
  });
  sheet.Add("spark", 36, 36, [](cairo_t* cr) {
    StarPath(cr, 18, 18, 16, 6);
    SetColor(cr, {1, 1, 0.8});
    cairo_fill(cr);
  });
}

// The experience gauge: the fill's picture grows one pixel a frame from nothing to full,
// starting at the origin; a round cap rides its end. The heart stands left of the bar, clear
// of the fill and its cap from the first frame on.
bool ExpGauge(const Sheet& sheet, ArtOutput& out, std::string* error) {
  Rig rig(kSheetFile);
  rig.Add("root", "Root", "", RigPart{});
  rig.Add("frame", "Normal", "root", Pic("bar_frame", 0, (kFillH + 22) / 2, -12, 0, 0));
  rig.Add("fill", "Normal", "root", Pic("bar_fill", 0, kFillH / 2, 0, 0, 1));
  rig.Add("cap", "Normal", "root", Pic("bar_cap", kFillH / 2, kFillH / 2, 0, 0, 2));
  rig.Add("heart", "Normal", "root", Pic("heart", 30, 30, kHeartX, 0, 3));
  if (!rig.PlacePictures(sheet, error)) return false;
  AnimDoc doc = Motion(rig, "x_exp_gauge_run", kGaugeFrames - 1).Finish();
  PartDoc& fill = doc.parts[static_cast<std::size_t>(rig.Index("fill"))];
  fill.SetKey("IMGW", 0, -kFillW, Ease::Linear);
  fill.SetKey("IMGW", kGaugeFrames - 1, 0, Ease::Linear);
  PartDoc& cap = doc.parts[static_cast<std::size_t>(rig.Index("cap"))];
  cap.SetKey("POSX", 0, 0, Ease::Linear);
  cap.SetKey("POSX", kGaugeFrames - 1, kFillW - kFillH / 2, Ease::Linear);
  cap.SetKey("HIDE", 0, true, Ease::Step);
  cap.SetKey("HIDE", 1, false, Ease::Step);
  return out.AddAnim(doc) || (*error = out.error(), false);
}

// The book's collection gauge, one frame per percent: a word above, a star riding the end of
// the fill.
bool CompGauge(const Sheet& sheet, const std::string& suffix, ArtOutput& out, std::string* error) {
  Rig rig(kSheetFile);
  rig.Add("root", "Root", "", RigPart{});
  rig.Add("frame", "Normal", "root", Pic("comp_frame", 0, (kFillH + 22) / 2, -12, 0, 0));
  rig.Add("fill", "Normal", "root", Pic("comp_fill", 0, kFillH / 2, 0, 0, 1));
  rig.Add("star", "Normal", "root", Pic("comp_star", 28, 28, 0, 0, 3));
  // The origin is the centre of the 200 by 34 word picture, which puts the word above the middle
  // of the fill.
  rig.Add("word", "Normal", "root", Pic("comp_word" + suffix, 100, 17, kCompFillW / 2, -36, 2));
  if (!rig.PlacePictures(sheet, error)) return false;
  AnimDoc doc = Motion(rig, "x_comp_gauge_run" + suffix, kCompFrames - 1).Finish();
  PartDoc& fill = doc.parts[static_cast<std::size_t>(rig.Index("fill"))];
  fill.SetKey("IMGW", 0, -kCompFillW, Ease::Linear);
  fill.SetKey("IMGW", kCompFrames - 1, 0, Ease::Linear);
  PartDoc& star = doc.parts[static_cast<std::size_t>(rig.Index("star"))];
  star.SetKey("POSX", 0, 0, Ease::Linear);
  // The star's centre travels the full width and stays on the fill's end: at 50 percent the fill's
  // offset is -130 and the star stands at 130.
  star.SetKey("POSX", kCompFrames - 1, kCompFillW, Ease::Linear);
  return out.AddAnim(doc) || (*error = out.error(), false);
}

// The info button: a round face that breathes and winks a sparkle (2 s loop).
bool InfoButton(const Sheet& sheet, ArtOutput& out, std::string* error) {
  Rig rig(kSheetFile);
  rig.Add("root", "Root", "", RigPart{});
  rig.Add("face", "Normal", "root", Pic("info_face", 48, 48, 0, 0, 0));
  rig.Add("spark", "Normal", "root", Pic("spark", 18, 18, 30, -30, 1, "Add"));
  if (!rig.PlacePictures(sheet, error)) return false;
  // The last frame is 59; the keys at 60 match those at 0, so the loop has no jump.
  Motion mo(rig, "x_botton_info_run", 59);
  mo.Scale("face", 0, 1, 1);
  mo.Scale("face", 30, 1.08, 1.08);
  mo.Scale("face", 60, 1, 1);
  mo.Turn("face", 0, 0);
  mo.Turn("face", 15, 5);
  mo.Turn("face", 45, -5);
  mo.Turn("face", 60, 0);
  mo.Scale("spark", 0, 0.2, 0.2);
  mo.Scale("spark", 20, 1.1, 1.1);
  mo.Scale("spark", 40, 0.2, 0.2);
  // Equal scales at 40 and 60 keep the spark small for the last third of the loop, which makes it
  // a wink and not a steady pulse.
  mo.Scale("spark", 60, 0.2, 0.2);
  mo.Turn("spark", 0, 0);
  mo.Turn("spark", 20, 40);
  mo.Turn("spark", 40, 0);
  return out.AddAnim(mo.Finish()) || (*error = out.error(), false);
}

// The update notice: a ribbon with a word that hops, and a sparkle (2 s loop).
bool UpdateNotice(const Sheet& sheet, const std::string& suffix, ArtOutput& out,
                  std::string* error) {
  Rig rig(kSheetFile);
  rig.Add("root", "Root", "", RigPart{});
  rig.Add("ribbon", "Normal", "root", Pic("news" + suffix, 130, 32, 0, 0, 0));
  rig.Add("spark", "Normal", "root", Pic("spark", 18, 18, 108, -22, 1, "Add"));
  if (!rig.PlacePictures(sheet, error)) return false;
  Motion mo(rig, "update_info_2_run" + suffix, 59);
  mo.MoveY("ribbon", 0, 0);
  mo.MoveY("ribbon", 12, -10, Ease::Out);
  mo.MoveY("ribbon", 22, 0, Ease::In);
  mo.MoveY("ribbon", 60, 0);
  // The squash starts as the ribbon lands at frame 22: wider and flatter at 25, back in shape at
  // 32.
  mo.Scale("ribbon", 22, 1, 1);
  mo.Scale("ribbon", 25, 1.06, 0.94);
  mo.Scale("ribbon", 32, 1, 1);
  mo.Scale("spark", 0, 0.1, 0.1);
  // The spark waits until frame 30, so it flashes after the hop has come to rest.
  mo.Scale("spark", 30, 0.1, 0.1);
  mo.Scale("spark", 42, 1.2, 1.2);
  mo.Scale("spark", 54, 0.1, 0.1);
  mo.Scale("spark", 60, 0.1, 0.1);
  return out.AddAnim(mo.Finish()) || (*error = out.error(), false);
}

}  // namespace

bool MakeGaugeAnims(ArtOutput& out, std::string* error) {
  Sheet sheet(512);
  AddPictures(sheet);
  if (!sheet.Pack(error)) return false;
  if (!out.AddSheet(kSheetFile, sheet)) return *error = out.error(), false;
  if (!ExpGauge(sheet, out, error) || !InfoButton(sheet, out, error)) return false;
  for (const char* s : kLanguageSuffixes)
    if (!CompGauge(sheet, s, out, error)) return false;
  for (const char* s : kLanguageSuffixes)
    if (!UpdateNotice(sheet, s, out, error)) return false;
  return true;
}

}  // namespace artgen
