// The animated UI pieces: the experience gauge, the book's collection gauge, the info button
// of the book and the update notice of the ending. They share one sheet.
#include <cmath>

#include "tools/artgen/motion.h"
#include "tools/artgen/screen_art.h"
#include "tools/artgen/ui_pictures.h"

namespace artgen {
namespace {

constexpr const char* kSheetFile = "x_ui_anim.png";
constexpr int kGaugeFrames = 300;  // frame 0 empty, frame 299 full
constexpr int kFillW = 300, kFillH = 26;
constexpr int kCompFrames = 101;  // one frame per percent
constexpr int kCompFillW = 260;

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

const char* CompWord(const std::string& suffix) {
  if (suffix == "_en") return "Collection";
  if (suffix == "_es") return "Colección";
  return "コレクション";
}

const char* NewsWord(const std::string& suffix) {
  return suffix.empty() ? "アップデート情報" : "What's new";
}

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
  for (const char* s : kLanguageSuffixes) {
    std::string suffix = s;
    sheet.Add("comp_word" + suffix, 200, 34, [suffix](cairo_t* cr) {
      TextStyle ts;
      ts.size = 24;
      ts.color = {0.3, 0.22, 0.45};
      ts.outline = 3;
      DrawTextCentered(cr, CompWord(suffix), 100, 17, ts);
    });
  }
  sheet.Add("info_face", 96, 96, [](cairo_t* cr) {
    DrawRoundButton(cr, 96, {0.35, 0.7, 0.95}, Symbol::Apps);
  });
  for (const char* s : {"", "_en"}) {
    std::string suffix = s;
    sheet.Add("news" + suffix, 260, 64, [suffix](cairo_t* cr) {
      DrawRibbon(cr, 260, 64, {1.0, 0.5, 0.45}, NewsWord(suffix));
    });
  }
  sheet.Add("spark", 36, 36, [](cairo_t* cr) {
    StarPath(cr, 18, 18, 16, 6);
    SetColor(cr, {1, 1, 0.8});
    cairo_fill(cr);
  });
}

}  // namespace

bool MakeGaugeAnims(ArtOutput& out, std::string* error) {
  Sheet sheet(512);
  AddPictures(sheet);
  if (!sheet.Pack(error)) return false;

  // Experience gauge: the fill's picture grows one pixel a frame from nothing to full.
  Rig gauge(kSheetFile);
  gauge.Add("root", "Root", "", RigPart{});
  // The fill starts at the origin and grows to the right.
  const int left = 0;
  gauge.Add("frame", "Normal", "root", Pic("bar_frame", 0, (kFillH + 22) / 2, left - 12, 0, 0));
  gauge.Add("fill", "Normal", "root", Pic("bar_fill", 0, kFillH / 2, left, 0, 1));
  gauge.Add("cap", "Normal", "root", Pic("bar_cap", kFillH / 2, kFillH / 2, left, 0, 2));
  gauge.Add("heart", "Normal", "root", Pic("heart", 30, 30, left - 22, 0, 3));
  // Comp gauge: a word above, a star riding the end of the fill.
  Rig comp(kSheetFile);
  comp.Add("root", "Root", "", RigPart{});
  comp.Add("frame", "Normal", "root", Pic("comp_frame", 0, (kFillH + 22) / 2, -12, 0, 0));
  comp.Add("fill", "Normal", "root", Pic("comp_fill", 0, kFillH / 2, 0, 0, 1));
  comp.Add("star", "Normal", "root", Pic("comp_star", 28, 28, 0, 0, 3));
  comp.Add("word", "Normal", "root", Pic("comp_word", 100, 17, kCompFillW / 2, -36, 2));
  // Info button: a round face that bobs and winks a sparkle.
  Rig info(kSheetFile);
  info.Add("root", "Root", "", RigPart{});
  info.Add("face", "Normal", "root", Pic("info_face", 48, 48, 0, 0, 0));
  info.Add("spark", "Normal", "root", Pic("spark", 18, 18, 30, -30, 1, "Add"));
  // Update notice: a ribbon that bounces.
  Rig news(kSheetFile);
  news.Add("root", "Root", "", RigPart{});
  news.Add("ribbon", "Normal", "root", Pic("news", 130, 32, 0, 0, 0));
  news.Add("spark", "Normal", "root", Pic("spark", 18, 18, 108, -22, 1, "Add"));

  auto place = [&](Rig& rig) {
    if (!rig.PlacePictures(sheet, error)) return false;
    return true;
  };
  if (!place(gauge) || !place(info) || !out.AddSheet(kSheetFile, sheet)) {
    if (error->empty()) *error = out.error();
    return false;
  }

  {
    Motion mo(gauge, "x_exp_gauge_run", kGaugeFrames - 1);
    AnimDoc doc = mo.Finish();
    PartDoc& fill = doc.parts[2];
    fill.SetKey("IMGW", 0, -kFillW, Ease::Linear);
    fill.SetKey("IMGW", kGaugeFrames - 1, 0, Ease::Linear);
    PartDoc& cap = doc.parts[3];
    cap.SetKey("POSX", 0, left, Ease::Linear);
    cap.SetKey("POSX", kGaugeFrames - 1, left + kFillW - kFillH / 2, Ease::Linear);
    cap.SetKey("HIDE", 0, true, Ease::Step);
    cap.SetKey("HIDE", 1, false, Ease::Step);
    if (!out.AddAnim(doc)) return *error = out.error(), false;
  }
  for (const char* s : kLanguageSuffixes) {
    std::string suffix = s;
    Rig r = comp;
    r.part("word").picture = "comp_word" + suffix;
    if (!place(r)) return false;
    Motion mo(r, "x_comp_gauge_run" + suffix, kCompFrames - 1);
    AnimDoc doc = mo.Finish();
    PartDoc& fill = doc.parts[2];
    fill.SetKey("IMGW", 0, -kCompFillW, Ease::Linear);
    fill.SetKey("IMGW", kCompFrames - 1, 0, Ease::Linear);
    PartDoc& star = doc.parts[3];
    star.SetKey("POSX", 0, 0, Ease::Linear);
    star.SetKey("POSX", kCompFrames - 1, kCompFillW, Ease::Linear);
    if (!out.AddAnim(doc)) return *error = out.error(), false;
  }
  {
    Motion mo(info, "x_botton_info_run", 59);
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
    mo.Scale("spark", 60, 0.2, 0.2);
    mo.Turn("spark", 0, 0);
    mo.Turn("spark", 20, 40);
    mo.Turn("spark", 40, 0);
    if (!out.AddAnim(mo.Finish())) return *error = out.error(), false;
  }
  for (const char* s : {"", "_en"}) {
    std::string suffix = s;
    Rig r = news;
    r.part("ribbon").picture = "news" + suffix;
    if (!place(r)) return false;
    Motion mo(r, "update_info_2_run" + suffix, 59);
    mo.MoveY("ribbon", 0, 0);
    mo.MoveY("ribbon", 12, -10, Ease::Out);
    mo.MoveY("ribbon", 22, 0, Ease::In);
    mo.MoveY("ribbon", 60, 0);
    mo.Scale("ribbon", 22, 1, 1);
    mo.Scale("ribbon", 25, 1.06, 0.94);
    mo.Scale("ribbon", 32, 1, 1);
    mo.Scale("spark", 0, 0.1, 0.1);
    mo.Scale("spark", 30, 0.1, 0.1);
    mo.Scale("spark", 42, 1.2, 1.2);
    mo.Scale("spark", 54, 0.1, 0.1);
    mo.Scale("spark", 60, 0.1, 0.1);
    if (!out.AddAnim(mo.Finish())) return *error = out.error(), false;
  }
  return true;
}

}  // namespace artgen
