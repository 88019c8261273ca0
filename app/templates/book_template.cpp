// "prefab/Book": the collection book, a full page over the main screen or the ending.
#include <array>
#include <string>

#include "anim/player/kf_sprite.h"
#include "app/templates/centred_row.h"
#include "app/templates/dialog_kit.h"
#include "app/templates/screen_templates.h"
#include "app/templates/screen_widgets.h"
#include "game/data.h"
#include "shell/book.h"
#include "shell/text_wrap.h"

namespace {

using engine::TextAlignment;
using engine::TextAnchor;
using engine::Vector2;
using engine::Vector3;

// Layout rows, virtual pixels from the screen's centre.
constexpr float kTopRow = 400;
constexpr float kMarkerY = 318;
constexpr float kCreatureY = 180;
constexpr float kStatsY = 30;
constexpr Vector2 kStatsPanel{510, 112};
// The collected share: the gauge (its frame 12 pixels left of its origin, its star reaching 288
// right of it when full) and the number beside it, the row centred on the page with a gap
// between the star and the widest number ("100%").
constexpr float kGaugeX = -184;
constexpr float kGaugeY = -74;
constexpr float kCompX = 196;
constexpr float kDescY = -228;
constexpr Vector2 kDescPanel{512, 228};
// Body print of the description: at least 20 pixels on a 540x960 screen in every language
// (the Latin ones print it at 0.83 of this).
constexpr float kDescEm = 28;
constexpr float kDescMargin = 12;
constexpr float kDescLineSpacing = 1.05f;
constexpr float kLinkRow = -410;
constexpr float kLinkStep = 86;
constexpr Vector2 kButton{78, 78};
constexpr float kInfoFaceScale = 0.82f;
constexpr Vector2 kArrow{80, 110};
// Forms are drawn at their asset size times this, inside the page's creature area.
constexpr float kCreatureAreaScale = 1.0f;

// Stand-in labels by language (Japanese, English, Spanish) while a face's art is missing.
using Label = std::array<const char*, 3>;
constexpr Label kBack = {"もどる", "Back", "Volver"};
constexpr Label kVolume = {"音", "Sound", "Sonido"};
constexpr Label kOptout = {"広告", "Ads", "Anuncios"};
constexpr Label kPrev = {"<", "<", "<"};
constexpr Label kNext = {">", ">", ">"};
constexpr Label kRetry = {"最初から", "Retry", "Otra vez"};
constexpr Label kReview = {"評価", "Rate", "Valorar"};
constexpr Label kTobbin = {"アプリ", "Apps", "Apps"};
constexpr Label kEvent = {"イベント", "Event", "Evento"};
constexpr Label kGame = {"ゲーム", "Games", "Juegos"};
constexpr Label kInfo = {"お知らせ", "News", "Noticias"};

// A button that calls a book operation while the book lives; *face gets its face.
engine::UIButton* BookButton(engine::World& w, engine::GameObject& parent, const char* name,
                             Vector2 pos, Vector2 size, const Label& label, engine::Ref<Book> book,
                             void (Book::*op)(), engine::UISprite** face = nullptr) {
  engine::UIButton* button = dialog_kit::AddButton(
      w, parent, name, Vector3{pos.x, pos.y, 0}, size, screen_widgets::kBookOrder + 20,
      label[dialog_kit::LanguageIndex()],
      [book, op] {
        if (Book* b = book.get()) (b->*op)();
      },
      face);
  screen_widgets::FitStandInLabel(button->gameObject(), size);
  return button;
}

engine::TextMesh* InkText(engine::World& w, engine::GameObject& parent, const char* name,
                          Vector2 pos, Vector2 box, float em, TextAnchor anchor,
                          TextAlignment align) {
  return screen_widgets::AddBoxText(w, parent, name, pos, box, em, screen_widgets::kBookOrder + 15,
                                    anchor, align, dialog_kit::kInk);
}

// Level, height and weight on the left; turn and count on the right.
void BuildStats(engine::World& w, engine::GameObject& root, Book& book) {
  const int order = screen_widgets::kBookOrder;
  engine::GameObject* panel = dialog_kit::UiObject(w, "stats_panel", &root, {0, kStatsY, 0});
  dialog_kit::AddPanel(w, *panel, kStatsPanel, order + 5);
  const float top = kStatsPanel.y / 2 - 8, left = -kStatsPanel.x / 2 + 12;
  book.status = InkText(w, *panel, "status", {left, top}, {250, kStatsPanel.y - 16}, 24,
                        TextAnchor::UpperLeft, TextAlignment::Left)
                    ->SelfRef<engine::TextMesh>();
  book.turn = InkText(w, *panel, "turn", {-left, top}, {220, 48}, 22, TextAnchor::UpperRight,
                      TextAlignment::Right)
                  ->SelfRef<engine::TextMesh>();
  book.counter = InkText(w, *panel, "counter", {-left, -4}, {220, 48}, 22, TextAnchor::UpperRight,
                         TextAlignment::Right)
                     ->SelfRef<engine::TextMesh>();
}

// The description of the form, and the collected share above it.
void BuildDescription(engine::World& w, engine::GameObject& root, Book& book) {
  const int order = screen_widgets::kBookOrder;
  book.comp_gauge =
      screen_widgets::AddAnimSprite(w, root, "comp_gauge", {kGaugeX, kGaugeY}, order + 12, false)
          ->SelfRef<KfSprite>();
  book.comp = InkText(w, root, "comp", {kCompX, kGaugeY}, {110, 44}, 32, TextAnchor::MiddleRight,
                      TextAlignment::Right)
                  ->SelfRef<engine::TextMesh>();
  engine::GameObject* panel = dialog_kit::UiObject(w, "desc_panel", &root, {0, kDescY, 0});
  dialog_kit::AddPanel(w, *panel, kDescPanel, order + 5);
  // The paragraph is set again to the panel's width at a readable size.
  engine::TextMesh* desc = dialog_kit::AddText(
      w, *panel, "desc", {-kDescPanel.x / 2 + kDescMargin, kDescPanel.y / 2 - kDescMargin, 0}, "",
      kDescEm, order + 15);
  desc->anchor = TextAnchor::UpperLeft;
  desc->alignment = TextAlignment::Left;
  desc->lineSpacing = kDescLineSpacing;
  auto* wrap = desc->gameObject().AddComponent<TextWrap>();
  wrap->maxWidth = kDescPanel.x - 2 * kDescMargin;
  wrap->maxHeight = kDescPanel.y - 2 * kDescMargin;
  wrap->designSize = kDescEm;
  book.desc = desc->SelfRef<engine::TextMesh>();
}

// Retry, review, other apps, event, the maker's apps, the maker's account: a row centred on
// the buttons shown (retry only at the last form, the event only in Japanese).
void BuildLinks(engine::World& w, engine::GameObject& root, Book& book, engine::Ref<Book> ref) {
  auto* row = root.AddComponent<CentredRow>();
  row->step = kLinkStep;
  row->y = kLinkRow;
  auto add = [&](const char* name, const Label& label, void (Book::*op)()) {
    engine::UIButton* b = BookButton(w, root, name, {0, kLinkRow}, kButton, label, ref, op);
    row->items.push_back(b->gameObject().SelfRef());
    return b;
  };
  book.retry = add("b_retry", kRetry, &Book::OnClickRetry)->gameObject().SelfRef();
  add("b_review", kReview, &Book::OnClickReview);
  engine::UIButton* tobbin = add("b_tobbin", kTobbin, &Book::OnClickTobbin);
  KfSprite* info = screen_widgets::AddAnimSprite(w, tobbin->gameObject(), "info_botton", {0, 0},
                                                 screen_widgets::kBookOrder + 25, true);
  // The animated face is drawn larger than the row's buttons: brought to their size.
  info->transform().localScale = {kInfoFaceScale, kInfoFaceScale, 1};
  book.info_botton = info->SelfRef<KfSprite>();
  engine::UIButton* event = add("b_event", kEvent, &Book::OnClickEvent);
  // The event page is the Japanese players' only: elsewhere the button would do nothing.
  if (!Data::prefix.empty()) event->gameObject().SetActive(false);
  add("b_game", kGame, &Book::OnClickGame);
  add("b_info", kInfo, &Book::OnClickInfo);
  row->Arrange();
}

}  // namespace

engine::GameObject* BuildBookTemplate(engine::World& w) {
  const int order = screen_widgets::kBookOrder;
  engine::GameObject* root = dialog_kit::UiObject(w, "Book", nullptr);
  Book* book = root->AddComponent<Book>();
  engine::Ref<Book> ref = book->SelfRef<Book>();
  // The page covers the screen and takes every touch meant for what lies below.
  dialog_kit::AddShade(w, *root, order);
  engine::GameObject* page = dialog_kit::UiObject(w, "page", root);
  // The page reaches the top and the bottom of a taller screen too.
  dialog_kit::AddPanel(
      w, *page, {dialog_kit::kDesignWidth - 10, screen_widgets::VirtualHeight() - 10}, order);

  engine::UISprite* face = nullptr;
  BookButton(w, *root, "b_back", {-195, kTopRow}, {120, 80}, kBack, ref, &Book::OnClickBack, &face);
  book->back = face->SelfRef<engine::UISprite>();
  book->optout =
      BookButton(w, *root, "b_optout", {95, kTopRow}, kButton, kOptout, ref, &Book::OnClickOptout)
          ->SelfRef<engine::UIButton>();
  BookButton(w, *root, "b_vol", {205, kTopRow}, kButton, kVolume, ref, &Book::OnClickVolume, &face);
  book->vol_sprite = face->SelfRef<engine::UISprite>();

  // The creature of the page between the arrows, the current-form marker above it.
  book->current = dialog_kit::AddArt(*dialog_kit::UiObject(w, "current", root, {0, kMarkerY, 0}),
                                     "icon_current", {150, 48}, order + 12)
                      ->SelfRef<engine::UISprite>();
  engine::GameObject* area = dialog_kit::UiObject(w, "creature_area", root, {0, kCreatureY, 0});
  area->transform().localScale = {kCreatureAreaScale, kCreatureAreaScale, 1};
  engine::GameObject* holder = dialog_kit::UiObject(w, "nimbet", area);
  screen_widgets::AddAnimSprite(w, *holder, "sprite", {0, 0}, order + 12, false);
  book->nimbet = holder->SelfRef();
  BookButton(w, *root, "b_prev", {-215, kCreatureY}, kArrow, kPrev, ref, &Book::OnClickPrev, &face);
  book->prev = face->SelfRef<engine::UISprite>();
  BookButton(w, *root, "b_next", {215, kCreatureY}, kArrow, kNext, ref, &Book::OnClickNext, &face);
  book->next = face->SelfRef<engine::UISprite>();

  BuildStats(w, *root, *book);
  BuildDescription(w, *root, *book);
  BuildLinks(w, *root, *book, ref);
  // The update notice belongs to the page's art but never shows here.
  book->update_info = dialog_kit::UiObject(w, "update_info", root)->SelfRef();
  return root;
}
