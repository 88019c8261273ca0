// The UI atlas "ui/main": every sprite the screens name. Every sprite with words comes in the
// three language variants ("" Japanese, "_en" English, "_es" Spanish), made by
// AddInEveryLanguage from one table of words.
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

// The main screen's icons and the ending's retry.
struct Icon {
  // The sprite's name without a language suffix; AddInEveryLanguage appends that.
  const char* name;
  Symbol symbol;
  Rgb color;
  // Indexed by language in the order of the suffixes: Japanese, English, Spanish. A row with its
  // words in another order would show the wrong language under a right name.
  Words words;
};
const Icon kIcons[] = {
    {"icon_nimbet", Symbol::Book, {1.0, 0.6, 0.4}, {"ずかん", "Book", "Libro"}},
    {"icon_tweet", Symbol::Share, {0.35, 0.7, 0.98}, {"シェア", "Share", "Compartir"}},
    {"screenshot", Symbol::Camera, {0.6, 0.55, 0.95}, {"さつえい", "Photo", "Foto"}},
    {"tweet_spec", Symbol::Star, {1.0, 0.75, 0.25}, {"とくべつ", "Special", "Especial"}},
    {"bt_g_reward", Symbol::Video, {0.95, 0.45, 0.6}, {"ごほうび", "Reward", "Premio"}},
    {"icon_retry", Symbol::Retry, {0.4, 0.8, 0.55}, {"もういちど", "Retry", "Otra vez"}},
};

// Buttons with a word, in all three languages, drawn at the shape their screens show them.
struct Button {
  // The base name; each row becomes three sprites, as b_yes, b_yes_en and b_yes_es.
  const char* name;
  Symbol symbol;
  Rgb color;
  Words words;
  // The sprite's size in pixels. A round button is drawn from w alone, so its h must equal w.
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
  // Used as the full sprite name, with no suffix added.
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

// A question drawn in a 420 by 200 box, in three languages. The line breaks are written into the
// words, so a longer translation has to be broken by hand.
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

// The titles and the tags below run in parallel: entry i of both belongs to the sprite
// info_tobbin_(i + 1).
const Words kAppTitles[2] = {{"ふわふわ牧場", "Fluffy Farm", "Granja Esponjosa"},
                             {"ほしぞら釣り", "Starlight Fishing", "Pesca Estelar"}};
const Words kAppTags[2] = {
    {"ひつじと のんびり", "Relax with sheep", "Relájate con ovejas"},
    {"夜の湖で 星を釣ろう", "Fish for stars at night", "Pesca estrellas de noche"}};
const Words kCurrent = {"いまココ！", "NOW", "AHORA"};
const Words kBookTitle = {"ずかん", "Collection", "Colección"};

// A round face with a word plate across its foot, in a square box.
void IconWithWord(cairo_t* cr, double size, Rgb color, Symbol symbol, const std::string& word) {
  // For a box of 128 the face is 104.96 wide, 11.52 in from the left and flush with the top. The
  // plate is 32 high and centred at 110.08, so it spans 94.08 to 126.08: over the foot of the
  // face, yet inside the box.
  double d = size * 0.82;
  cairo_save(cr);
  cairo_translate(cr, (size - d) / 2, 0);
  DrawRoundButton(cr, d, color, symbol);
  // Undoes the shift, since the plate is placed in the coordinates of the whole box. It is drawn
  // after the face in order to cover it.
  cairo_restore(cr);
  DrawWordPlate(cr, size / 2, size * 0.86, size * 0.94, size * 0.25, word, color);
}

void AddIcons(Sheet& sheet) {
  // The callback holds its own copy of the row and takes the word by lang when it is called, so
  // one callback serves all three variants.
  for (const Icon& icon : kIcons)
    AddInEveryLanguage(sheet, icon.name, 128, 128, [icon](cairo_t* cr, std::size_t lang) {
      IconWithWord(cr, 128, icon.color, icon.symbol, icon.words[lang]);
    });
}

void AddButtons(Sheet& sheet) {
  // The box given to the sheet and the size given to the painter both come from the row, so a
  // changed shape needs only the table edited.
  for (const Button& b : kButtons)
    AddInEveryLanguage(sheet, b.name, b.w, b.h, [b](cairo_t* cr, std::size_t lang) {
      if (b.round)
        IconWithWord(cr, b.w, b.color, b.symbol, b.words[lang]);
      else
        DrawPillButton(cr, b.w, b.h, b.color, b.symbol, b.words[lang]);
    });
  // These carry no words, so each goes straight to the sheet as a single sprite.
  for (const RoundButton& b : kRoundButtons) {
    RoundButton rb = b;
    sheet.Add(b.name, 112, 112,
              [rb](cairo_t* cr) { DrawRoundButton(cr, 112, rb.color, rb.symbol); });
  }
  // The two page tabs share size and colour and differ only in the symbol; change both together to
  // keep them a pair.
  sheet.Add("b_prev", 88, 120, [](cairo_t* cr) {
    DrawTabButton(cr, 88, 120, {1.0, 0.7, 0.35}, Symbol::Left);
  });
  sheet.Add("b_next", 88, 120, [](cairo_t* cr) {
    DrawTabButton(cr, 88, 120, {1.0, 0.7, 0.35}, Symbol::Right);
  });
  // The size stands twice, once for the sheet's box and once for the painter, and the two must
  // agree. The same holds for the other sprites with literal sizes.
  AddInEveryLanguage(sheet, "icon_current", 225, 72,
                     [](cairo_t* cr, std::size_t lang) { DrawBadge(cr, 225, 72, kCurrent[lang]); });
  AddInEveryLanguage(sheet, "book_title", 320, 84, [](cairo_t* cr, std::size_t lang) {
    DrawRibbon(cr, 320, 84, {1.0, 0.55, 0.5}, kBookTitle[lang]);
  });
}

void AddDialogs(Sheet& sheet) {
  for (const Question& q : kQuestions)
    AddInEveryLanguage(sheet, q.name, 420, 200, [q](cairo_t* cr, std::size_t lang) {
      DrawQuestion(cr, 420, 200, q.words[lang], q.accent);
    });
  // app counts from 0 for the tables, while the sprite name and DrawAppBanner count from 1: app 0
  // makes info_tobbin_1 from kAppTitles[0] and kAppTags[0].
  for (int app = 0; app < 2; ++app)
    AddInEveryLanguage(sheet, "info_tobbin_" + std::to_string(app + 1), 440, 220,
                       [app](cairo_t* cr, std::size_t lang) {
                         const auto i = static_cast<std::size_t>(app);
                         DrawAppBanner(cr, 440, 220, app + 1, kAppTitles[i][lang],
                                       kAppTags[i][lang]);
                       });
}

// The panels and backgrounds have no words of their own, so they are added once and not per
// language.
void AddPanels(Sheet& sheet) {
  sheet.Add("bg_main", kFieldPictureWidth, kFieldPictureHeight,
            [](cairo_t* cr) { DrawFieldBackground(cr, kFieldPictureWidth, kFieldPictureHeight); });
  sheet.Add("bg_ending", 540, 960, [](cairo_t* cr) { DrawNightBackground(cr, 540, 960); });
  sheet.Add("bg_book", 540, 960, [](cairo_t* cr) { DrawBookBackground(cr, 540, 960); });
  sheet.Add("panel_book", 500, 600, [](cairo_t* cr) { DrawBookPage(cr, 500, 600); });
  sheet.Add("panel_dialog", 460, 360, [](cairo_t* cr) {
    Panel(cr, 8, 8, 444, 340, 30, {1.0, 0.98, 0.95}, {0.75, 0.62, 0.85});
  });
  sheet.Add("panel_black", 500, 200, [](cairo_t* cr) {
    // The inset of 4 keeps the whole outline in the sprite: half of its 3 pixel line, 1.5, falls
    // outside the path.
    RoundedRectPath(cr, 4, 4, 492, 192, 26);
    cairo_set_source_rgba(cr, 0.05, 0.04, 0.12, 0.82);
    // Keeps the path, so that the stroke below follows the same edge. The fill is 82% opaque and
    // lets some of the picture behind show through.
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
    // Opaque white over the entire sprite, with no margin or rounded edge.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  });
}

}  // namespace

// The sprites must all be added before Pack, and the sheet packed before it is handed to out. Any
// failure returns false with a message in *error, so error must not be null.
bool MakeUiAtlas(ArtOutput& out, std::string* error) {
  Sheet sheet(2048);
  AddPanels(sheet);
  AddIcons(sheet);
  AddButtons(sheet);
  AddDialogs(sheet);
  AddFeedbackPictures(sheet);
  if (!sheet.Pack(error)) return false;
  // Pack writes its message to error itself; AddAtlas leaves it in out, so it is copied here. The
  // comma expression does the copy and then yields false as the return value.
  if (!out.AddAtlas("ui/main", sheet)) return *error = out.error(), false;
  return true;
}

}  // namespace artgen
