// The collection book: pages through the thirteen forms of the main creature, showing for
// each reached form the creature standing still, its level, height and weight, a
// description, the current turn, the creatures absorbed so far and the share of forms
// collected. It also carries the volume switch, the consent opt-out, retry, a store-review
// request, links to the maker's pages and other apps, and the back button, which shows an
// interstitial advertisement on every second visit.
#pragma once

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_sprite.h"

class InfoView;
class KfSprite;
class Manager;
class Query;

class Book : public engine::Component {
 public:
  static constexpr int PAGES = 13;
  static constexpr int DESC_CELLS = 8;
  static constexpr int DESC_CELLS_ES = 10;

  engine::Ref<Manager> manager;
  engine::Ref<engine::UISprite> current;     // marker of the current form
  engine::Ref<engine::UISprite> vol_sprite;  // face of the volume button
  engine::Ref<engine::GameObject> retry;     // retry button
  engine::Ref<engine::GameObject> nimbet;    // creature holder; its child "sprite" plays it
  engine::Ref<engine::TextMesh> desc;
  engine::Ref<engine::TextMesh> status;
  engine::Ref<engine::TextMesh> comp;
  engine::Ref<KfSprite> comp_gauge;
  engine::Ref<engine::TextMesh> turn;
  engine::Ref<engine::TextMesh> counter;
  engine::Ref<engine::GameObject> update_info;  // always hidden on this screen
  engine::Ref<engine::UISprite> prev;
  engine::Ref<engine::UISprite> next;
  int page = 0;  // form index shown, 0-12
  engine::Ref<Query> _query;
  engine::Ref<InfoView> info;
  bool touch = false;
  engine::Ref<engine::UISprite> back;
  engine::Ref<engine::UIButton> optout;
  engine::Ref<KfSprite> info_botton;  // animated face of the other-apps button

  // Closings of the book in this process; every odd one shows an interstitial.
  static inline int interstitial_count = 0;
  static constexpr std::array<float, PAGES> _nimbet_scale = {
      1.0f, 0.9f, 0.9f, 0.8f, 0.65f, 0.8f, 0.5f, 0.6f, 0.6f, 0.6f, 0.5f, 0.5f, 0.5f};
  static constexpr std::array<int, PAGES> _nimbet_pos_x = {0,  0,   5,   0,   -10, -25, -20,
                                                           20, -60, -10, -20, 0,   20};
  static constexpr std::array<int, PAGES> _nimbet_pos_y = {0,   -15, -5,  -25, -50, -5, -110,
                                                           -75, -50, -70, -55, -60, -80};
  static constexpr std::array<int, PAGES> _nimbet_frame = {0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0};
  // The description tables by language, read from the text files on first use.
  static const std::array<std::array<std::string, DESC_CELLS>, PAGES>& _nimbetDesc();
  static const std::array<std::array<std::string, DESC_CELLS>, PAGES>& _nimbetDesc_en();
  static const std::array<std::array<std::string, DESC_CELLS_ES>, PAGES>& _nimbetDesc_es();

  // Registers the answers the confirmation dialog calls by name.
  void Awake() override;
  // Tints the arrows and the marker.
  void Update() override;

  // Fills the screen for the current progress; loads an interstitial on an even visit.
  void Open(Manager* m);
  void OnClickPrev();
  void OnClickNext();
  void SetPrevNextView();
  // Toggles sound and the music of the main screen or the ending.
  void OnClickVolume();
  void OnClickTobbin();
  void BackFromInfo();
  void OnClickReview();
  void RevieweCallback(int ignore);
  void OnClickRetry();
  void ResetCallback(int ignore);
  void NoCallBack(int ignore);
  void LoadQuery();
  void DestroyQuery();
  // Links: the event page (Japanese only), the maker's apps, the maker's account page.
  void OnClickEvent();
  void OnClickGame();
  void OnClickInfo();
  // The consent form; no click sound, regardless of touch.
  void OnClickOptout();
  // The interstitial rule, then back to the screen below.
  void OnClickBack();
  // Status, turn, counter and description texts of a form.
  void SetValiableText(int level);
  // The standing creature of a form.
  void SetNimbet(int level);
  std::string GetNimbetDesc(int level) const;

  // Text builders for a language prefix ("", "_en", "_es"); pure, for the screen and tests.
  static std::string StatusText(const std::string& prefix, int level);
  static std::string TurnText(const std::string& prefix, int game_turn);
  static std::string CounterText(const std::string& prefix, int count);
  // Share of forms collected, 7-100: (reached forms 1-12 + 1) / 13 x 100, truncated.
  static int Percent();

 private:
  void SetVolSprite();
  void RunQueryOf(int kind, const char* yes_method);
};

// The book's shared counter lives in the engine context: each game counts its own closings.
struct BookStatics {
  decltype(Book::interstitial_count) interstitial_count{};
  static void Swap(BookStatics& s) {
    using std::swap;
    swap(s.interstitial_count, Book::interstitial_count);
  }
};
inline const bool kBookStaticsBound = engine::Context::BindStatics<BookStatics>();
