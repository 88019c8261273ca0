// The UI atlas "ui/main": every sprite the screens name. Sprites with words come in the
// language variants the screens ask for ("" Japanese, "_en" English, "_es" Spanish).
#include <array>
#include <string>
#include <vector>

#include "tools/artgen/feedback_pictures.h"
#include "tools/artgen/screen_art.h"
#include "tools/artgen/screen_pictures.h"
#include "tools/artgen/sheet.h"
#include "tools/artgen/ui_pictures.h"

namespace artgen {
namespace {

using Words = std::array<const char*, 3>;  // Japanese, English, Spanish

// The main screen's icons (and the ending's retry): "" and "_en" only; Spanish players see
// the English art.
struct Icon {
  const char* name;
  Symbol symbol;
  Rgb color;
  Words words;
};
const Icon kIcons[] = {
    {"icon_nimbet", Symbol::Book, {1.0, 0.6, 0.4}, {"ずかん", "Book", ""}},
    {"icon_tweet", Symbol::Share, {0.35, 0.7, 0.98}, {"シェア", "Share", ""}},
    {"screenshot", Symbol::Camera, {0.6, 0.55, 0.95}, {"さつえい", "Photo", ""}},
    {"tweet_spec", Symbol::Star, {1.0, 0.75, 0.25}, {"とくべつ", "Special", ""}},
    {"bt_g_reward", Symbol::Video, {0.95, 0.45, 0.6}, {"ごほうび", "Reward", ""}},
    {"icon_retry", Symbol::Retry, {0.4, 0.8, 0.55}, {"もういちど", "Retry", ""}},
};

// Buttons with a word, in all three languages, drawn at the shape their screens show them.
struct Button {
  const char* name;
  Symbol symbol;
  Rgb color;
  Words words;
  int w, h;
  bool round;  // a round face over a word plate (a square box) rather than a pill
};
const Button kButtons[] = {
    {"b_vol_on",
     Symbol::SoundOn,
     {0.4, 0.75, 0.95},
     {"サウンド", "Sound", "Sonido"},
     128,
     128,
     true},
    {"b_vol_off",
     Symbol::SoundOff,
     {0.6, 0.6, 0.7},
     {"ミュート", "Muted", "Silencio"},
     128,
     128,
     true},
    {"b_back", Symbol::Back, {1.0, 0.6, 0.4}, {"もどる", "Back", "Volver"}, 180, 104, false},
    {"b_yes", Symbol::Yes, {0.4, 0.8, 0.5}, {"はい", "Yes", "Sí"}, 216, 116, false},
    {"b_no", Symbol::No, {0.95, 0.5, 0.5}, {"いいえ", "No", "No"}, 216, 116, false},
};

// Round buttons that carry only a symbol: the screens show them in every language.
struct RoundButton {
  const char* name;
  Symbol symbol;
  Rgb color;
};
const RoundButton kRoundButtons[] = {
    {"b_retry", Symbol::Retry, {0.4, 0.8, 0.55}},    {"b_review", Symbol::Review, {1.0, 0.5, 0.6}},
    {"b_optout", Symbol::Shield, {0.55, 0.6, 0.75}}, {"b_tobbin", Symbol::Apps, {0.35, 0.7, 0.95}},
    {"b_event", Symbol::Event, {1.0, 0.7, 0.3}},     {"b_game", Symbol::Games, {0.6, 0.5, 0.9}},
    {"b_info", Symbol::Info, {0.3, 0.75, 0.75}},
};

struct Question {
  const char* name;
  Rgb accent;
  Words words;
};
const Question kQuestions[] = {
    {"info_review_str",
     {1.0, 0.5, 0.6},
     {"よかったら\nレビューを書いてね！", "Enjoying it?\nPlease leave a review!",
      "¿Te gusta?\n¡Déjanos una reseña!"}},
    {"info_retry_str",
     {0.4, 0.8, 0.55},
     {"さいしょのすがたから\nやりなおす？", "Start over from\nthe very first form?",
      "¿Empezar de nuevo\ndesde la primera forma?"}},
    {"info_reward_str",
     {0.95, 0.45, 0.6},
     {"動画を見て\nみんなを呼びもどす？", "Watch a video to\nbring everyone back?",
      "¿Ver un vídeo para\ntraer a todos de vuelta?"}},
};

const Words kAppTitles[2] = {{"ふわふわ牧場", "Fluffy Farm", "Granja Esponjosa"},
                             {"ほしぞら釣り", "Starlight Fishing", "Pesca Estelar"}};
const Words kAppTags[2] = {
    {"ひつじと のんびり", "Relax with sheep", "Relájate con ovejas"},
    {"夜の湖で 星を釣ろう", "Fish for stars at night", "Pesca estrellas de noche"}};
const Words kCurrent = {"いまココ！", "NOW", "AHORA"};
const Words kBookTitle = {"ずかん", "Collection", "Colección"};

const char* Word(const Words& w, int lang) {
  return w[static_cast<std::size_t>(lang)];
}

// A round face with a word plate across its foot, in a square box.
void IconWithWord(cairo_t* cr, double size, Rgb color, Symbol symbol, const std::string& word) {
  double d = size * 0.82;
  cairo_save(cr);
  cairo_translate(cr, (size - d) / 2, 0);
  DrawRoundButton(cr, d, color, symbol);
  cairo_restore(cr);
  DrawWordPlate(cr, size / 2, size * 0.86, size * 0.94, size * 0.25, word, color);
}

void AddIcons(Sheet& sheet) {
  for (const Icon& icon : kIcons)
    for (int lang = 0; lang < 2; ++lang) {
      std::string word = Word(icon.words, lang);
      Icon ic = icon;
      sheet.Add(std::string(icon.name) + kLanguageSuffixes[lang], 128, 128,
                [ic, word](cairo_t* cr) { IconWithWord(cr, 128, ic.color, ic.symbol, word); });
    }
}

void AddButtons(Sheet& sheet) {
  for (const Button& b : kButtons)
    for (int lang = 0; lang < 3; ++lang) {
      std::string word = Word(b.words, lang);
      Button bb = b;
      sheet.Add(std::string(b.name) + kLanguageSuffixes[lang], b.w, b.h, [bb, word](cairo_t* cr) {
        if (bb.round)
          IconWithWord(cr, bb.w, bb.color, bb.symbol, word);
        else
          DrawPillButton(cr, bb.w, bb.h, bb.color, bb.symbol, word);
      });
    }
  for (const RoundButton& b : kRoundButtons) {
    RoundButton rb = b;
    sheet.Add(b.name, 112, 112,
              [rb](cairo_t* cr) { DrawRoundButton(cr, 112, rb.color, rb.symbol); });
  }
  sheet.Add("b_prev", 88, 120, [](cairo_t* cr) {
    DrawTabButton(cr, 88, 120, {1.0, 0.7, 0.35}, Symbol::Left);
  });
  sheet.Add("b_next", 88, 120, [](cairo_t* cr) {
    DrawTabButton(cr, 88, 120, {1.0, 0.7, 0.35}, Symbol::Right);
  });
  for (int lang = 0; lang < 3; ++lang) {
    std::string word = Word(kCurrent, lang);
    sheet.Add(std::string("icon_current") + kLanguageSuffixes[lang], 225, 72,
              [word](cairo_t* cr) { DrawBadge(cr, 225, 72, word); });
    std::string title = Word(kBookTitle, lang);
    sheet.Add(std::string("book_title") + kLanguageSuffixes[lang], 320, 84, [title](cairo_t* cr) {
      DrawRibbon(cr, 320, 84, {1.0, 0.55, 0.5}, title);
    });
  }
}

void AddDialogs(Sheet& sheet) {
  for (const Question& q : kQuestions)
    for (int lang = 0; lang < 3; ++lang) {
      std::string text = Word(q.words, lang);
      Rgb accent = q.accent;
      sheet.Add(std::string(q.name) + kLanguageSuffixes[lang], 420, 200,
                [text, accent](cairo_t* cr) { DrawQuestion(cr, 420, 200, text, accent); });
    }
  for (int app = 0; app < 2; ++app)
    for (int lang = 0; lang < 3; ++lang) {
      std::string title = Word(kAppTitles[app], lang), tag = Word(kAppTags[app], lang);
      sheet.Add(
          "info_tobbin_" + std::to_string(app + 1) + kLanguageSuffixes[lang], 440, 220,
          [app, title, tag](cairo_t* cr) { DrawAppBanner(cr, 440, 220, app + 1, title, tag); });
    }
}

void AddPanels(Sheet& sheet) {
  sheet.Add("bg_main", 540, 960, [](cairo_t* cr) { DrawFieldBackground(cr, 540, 960); });
  sheet.Add("bg_ending", 540, 960, [](cairo_t* cr) { DrawNightBackground(cr, 540, 960); });
  sheet.Add("bg_book", 540, 960, [](cairo_t* cr) { DrawBookBackground(cr, 540, 960); });
  sheet.Add("panel_book", 500, 600, [](cairo_t* cr) { DrawBookPage(cr, 500, 600); });
  sheet.Add("panel_dialog", 460, 360, [](cairo_t* cr) {
    Panel(cr, 8, 8, 444, 340, 30, {1.0, 0.98, 0.95}, {0.75, 0.62, 0.85});
  });
  sheet.Add("panel_black", 500, 200, [](cairo_t* cr) {
    RoundedRectPath(cr, 4, 4, 492, 192, 26);
    cairo_set_source_rgba(cr, 0.05, 0.04, 0.12, 0.82);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.75, 0.7, 1.0, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  });
  sheet.Add("panel_last", 500, 240, [](cairo_t* cr) {
    Panel(cr, 8, 8, 484, 220, 28, {0.16, 0.13, 0.3}, {0.85, 0.78, 1.0}, 0.85);
  });
  sheet.Add("panel_text", 480, 230, [](cairo_t* cr) {
    Panel(cr, 6, 6, 468, 214, 22, {1, 1, 1}, {0.85, 0.7, 0.6});
  });
  sheet.Add("panel_status", 230, 140, [](cairo_t* cr) {
    Panel(cr, 6, 6, 218, 124, 20, {1.0, 0.96, 0.88}, {0.85, 0.7, 0.6});
  });
  sheet.Add("panel_gauge", 420, 80, [](cairo_t* cr) {
    Panel(cr, 6, 6, 408, 62, 30, {1, 1, 1}, {0.75, 0.62, 0.85}, 0.9);
  });
  sheet.Add("white", 16, 16, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  });
}

}  // namespace

bool MakeUiAtlas(ArtOutput& out, std::string* error) {
  Sheet sheet(2048);
  AddPanels(sheet);
  AddIcons(sheet);
  AddButtons(sheet);
  AddDialogs(sheet);
  AddFeedbackPictures(sheet);
  if (!sheet.Pack(error)) return false;
  if (!out.AddAtlas("ui/main", sheet)) return *error = out.error(), false;
  return true;
}

}  // namespace artgen
