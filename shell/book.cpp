/*
 * Shows the creature's forms one page at a time, with status, description and a still picture, and
 * handles the sound, link, review and retry buttons. Open fills the screen from Data and starts at
 * the current form; the arrows change page and pass it to SetValiableText and SetNimbet. The touch
 * flag is the shared lock: Open sets it, and opening the info view or a question clears it until
 * that screen is closed. Questions answer by message name, which leads to the callbacks registered
 * in Awake. OnClickBack hands control back to the manager.
 */
#include "shell/book.h"

#include "anim/model/kf_animation.h"
#include "anim/player/kf_sprite.h"
#include "engine/core/device.h"
#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "game/data.h"
#include "game/game_main.h"
#include "shell/ending.h"
#include "shell/info_view.h"
#include "shell/links.h"
#include "shell/manager.h"
#include "shell/query.h"
#include "shell/screen_parts.h"
#include "shell/text_fit.h"
#include "shell/text_tables.h"
#include "shell/text_wrap.h"
#include "shell/web_mediator.h"

namespace {

using screen_parts::LoadAnimation;
using screen_parts::SetActive;
using screen_parts::SetSpriteName;

constexpr float kDimmed = 0.3f;
// Latin descriptions are longer per line than the Japanese ones.
constexpr float kLatinDescScale = 0.83f;
// From the 100th turn on, the Latin turn texts break the line before the number.
constexpr int kTurnBreakFrom = 100;

// Shortest decimal text that reads back as the same float: 4.2f gives "4.2".
std::string FloatText(float v) {
  return engine::ShortestFloatText(v);
}

void Tint(const engine::Ref<engine::UISprite>& w, float alpha) {
  if (auto* s = w.get()) s->color = engine::Color{1, 1, 1, alpha};
}

}  // namespace

const std::array<std::array<std::string, Book::DESC_CELLS>, Book::PAGES>& Book::_nimbetDesc() {
  return TextTables::BookTexts().ja;
}
const std::array<std::array<std::string, Book::DESC_CELLS>, Book::PAGES>& Book::_nimbetDesc_en() {
  return TextTables::BookTexts().en;
}
const std::array<std::array<std::string, Book::DESC_CELLS_ES>, Book::PAGES>&
Book::_nimbetDesc_es() {
  return TextTables::BookTexts().es;
}

// RunQueryOf passes these names on as plain text, so a name changed on one side alone, even to
// mend its spelling, leaves the answer without a handler.
void Book::Awake() {
  RegisterMessage("RevieweCallback",
                  [this](const engine::MessageArg& a) { RevieweCallback(engine::MessageInt(a)); });
  RegisterMessage("ResetCallback",
                  [this](const engine::MessageArg& a) { ResetCallback(engine::MessageInt(a)); });
  RegisterMessage("NoCallBack",
                  [this](const engine::MessageArg& a) { NoCallBack(engine::MessageInt(a)); });
}

void Book::Update() {
  SetPrevNextView();
}

void Book::Open(Manager* m) {
  // Loading and showing are paired by parity: at count 1 an interstitial is loaded here and shown
  // by OnClickBack, which then raises the count to 2, and an opening at 2 does neither.
  if (interstitial_count % 2 != 0) WebMediator::LoadInterstitial();
  manager = engine::Ref<Manager>(m);
  SetVolSprite();
  page = Data::level;
  SetValiableText(page);
  SetActive(update_info, false);
  const int percent = Percent();
  if (comp) {
    comp->text = std::to_string(percent) + "%";
    TextFit::FitOn(comp.get());
  }
  if (auto* g = comp_gauge.get()) {
    g->SetAnimation(LoadAnimation("x_comp_gauge_run" + Data::prefix + "_kfa"));
    g->_animeFrame = static_cast<float>(percent);
  }
  if (auto* b = info_botton.get()) b->SetAnimation(LoadAnimation("x_botton_info_run_kfa"));
  SetPrevNextView();
  // The retry button shows only while the main creature is in its last form.
  if (Data::level < Data::LEVEL_MAX - 1) SetActive(retry, false);
  SetNimbet(page);
  // The factor goes to whichever component governs the text size: TextWrap if present, else
  // TextFit, and the mesh's own characterSize only when neither is there.
  if (!Data::prefix.empty() && desc) {
    if (auto* wrap = desc->gameObject().GetComponent<TextWrap>())
      wrap->ScaleDesignSize(kLatinDescScale);
    else if (auto* fit = desc->gameObject().GetComponent<TextFit>())
      fit->ScaleDesignSize(kLatinDescScale);
    else
      desc->characterSize *= kLatinDescScale;
  }
  SetSpriteName(current, "icon_current" + Data::prefix);
  SetSpriteName(back, "b_back" + Data::prefix);
  if (!WebMediator::IsEEA())
    if (auto* b = optout.get()) SetActive(&b->gameObject(), false);
  touch = true;
}

int Book::Percent() {
  int reached = 0;
  // Form 0 needs no flag: the loop starts at 1 and the + 1 below counts it, so the result never
  // starts from nothing. With all later flags set the quotient is 1 and the result 100; the cast
  // drops any fraction. Open also uses the number as the gauge's frame.
  for (int i = 1; i < Data::LEVEL_MAX; ++i)
    if (Data::nimbet_enabled[i] == Data::YES) ++reached;
  return static_cast<int>(static_cast<double>(reached + 1) / Data::LEVEL_MAX * 100.0);
}

// Update calls this every frame, so a click has only to change page. The tests for the two arrows
// repeat those in OnClickPrev and OnClickNext and must change together with them, or a bright
// arrow would do nothing.
void Book::SetPrevNextView() {
  SetActive(update_info, false);
  Tint(prev, page > 0 ? 1.0f : kDimmed);
  float next_alpha = kDimmed;
  if (page + 1 < PAGES && Data::nimbet_enabled[page + 1] == Data::YES) next_alpha = 1.0f;
  Tint(next, next_alpha);
  Tint(current, page == Data::level ? 1.0f : kDimmed);
}

void Book::OnClickPrev() {
  if (!touch || page <= 0) return;
  if (manager) manager->PlayClickSE();
  page -= 1;
  SetValiableText(page);
  SetNimbet(page);
}

void Book::OnClickNext() {
  // The range test comes before the flag lookup, so page + 1 is read only when that page exists.
  // Going back tests no flag, only that page is above 0.
  if (!touch || page >= PAGES - 1 || Data::nimbet_enabled[page + 1] != Data::YES) return;
  if (manager) manager->PlayClickSE();
  page += 1;
  SetValiableText(page);
  SetNimbet(page);
}

// Levels count from 0 in the code and from 1 on screen: level 0 gives "Level 1" with the first
// height and weight. There is no range check here, so the caller must make it, as SetValiableText
// does.
std::string Book::StatusText(const std::string& prefix, int level) {
  const std::string lv = std::to_string(level + 1);
  const std::string h = FloatText(Data::LEVEL_H[level]);
  const std::string w = std::to_string(Data::LEVEL_W[level]);
  if (prefix.empty()) return "レベル " + lv + "\n高さ : " + h + "m\n体重 : " + w + "kg";
  if (prefix == "_es") return "Nivel " + lv + "\nEstatura : " + h + "m\nPeso : " + w + "kg";
  return "Level " + lv + "\nHeight : " + h + "m\nWeight : " + w + "kg";
}

std::string Book::TurnText(const std::string& prefix, int game_turn) {
  const std::string n = std::to_string(game_turn + 1);
  if (prefix.empty()) return n + "周目";
  const char* word = prefix == "_es" ? "Vuelta " : "Round ";
  return std::string(word) + (game_turn >= kTurnBreakFrom ? "\n" : "") + n;
}

std::string Book::CounterText(const std::string& prefix, int count) {
  const std::string n = std::to_string(count);
  return prefix.empty() ? n + "匹\n吸収したよ" : n + "\nabsorbed";
}

// Only the status and the description depend on the page; turn and counter come from Data and read
// the same on each. A level out of range leaves the old texts standing.
void Book::SetValiableText(int level) {
  if (level < 0 || level >= PAGES) return;
  if (status) status->text = StatusText(Data::prefix, level);
  if (turn) turn->text = TurnText(Data::prefix, Data::game_turn);
  if (counter) counter->text = CounterText(Data::prefix, Data::total_nimbet_count);
  for (engine::TextMesh* t : {status.get(), turn.get(), counter.get()}) TextFit::FitOn(t);
  // A panel that sets its paragraph again to its own width, or the lines as written.
  if (desc) screen_parts::ShowText(*desc, GetNimbetDesc(level));
}

std::string Book::GetNimbetDesc(int level) const {
  std::string text;
  if (level < 0 || level >= PAGES) return text;
  // The lambda is generic because Spanish rows have DESC_CELLS_ES cells and the others DESC_CELLS,
  // which makes them different array types. A prefix that is neither empty nor "_es" gets the
  // English text.
  auto join = [&text](const auto& row) {
    for (const std::string& cell : row) text += cell;
  };
  if (Data::prefix.empty())
    join(_nimbetDesc()[level]);
  else if (Data::prefix == "_es")
    join(_nimbetDesc_es()[level]);
  else
    join(_nimbetDesc_en()[level]);
  return text;
}

void Book::SetNimbet(int level) {
  if (level < 0 || level >= PAGES) return;
  engine::GameObject* holder = nimbet.get();
  if (!holder) return;
  engine::Transform* child = holder->transform().Find("sprite");
  if (auto* sprite = screen_parts::PartOf<KfSprite>(holder, "sprite")) {
    // For level 0 and prefix "_es" this tries "g_1_stay_1_run_es_kfa" first and falls back to
    // "g_1_stay_1_run_kfa".
    const std::string base = "g_" + std::to_string(level + 1) + "_stay_1_run";
    // A form's picture has a language variant only where it carries words.
    std::shared_ptr<const KfAnimation> anim =
        screen_parts::LoadAnimationIfPresent(base + Data::prefix + "_kfa");
    if (!anim) anim = LoadAnimation(base + "_kfa");
    sprite->Pause();
    sprite->SetAnimation(std::move(anim));
    // A new animation starts playing: the creature is to stand still on its frame.
    sprite->Pause();
    sprite->_animeFrame = static_cast<float>(_nimbet_frame[level]);
    sprite->_endAnimeFrame = 0;
  }
  // The scale goes on the holder and the offset on its sprite child, so the offset is scaled along
  // with the picture. Both keep their own z.
  const float s = _nimbet_scale[level];
  holder->transform().localScale = {s, s, holder->transform().localScale.z};
  if (child) {
    child->localPosition = {static_cast<float>(_nimbet_pos_x[level]),
                            static_cast<float>(_nimbet_pos_y[level]), child->localPosition.z};
  }
}

void Book::SetVolSprite() {
  SetSpriteName(vol_sprite,
                (Data::volume_off == Data::NO ? "b_vol_on" : "b_vol_off") + Data::prefix);
}

void Book::OnClickVolume() {
  if (!touch) return;
  // The setting is changed first, so the icon and the tests below see the new value. Which track
  // stops or resumes depends on whether an ending is under way.
  Data::ChangeVolume();
  SetVolSprite();
  GameMain* game = manager ? manager->game_main.get() : nullptr;
  Ending* ending = manager ? manager->ending.get() : nullptr;
  if (Data::volume_off != Data::NO) {
    if (Data::ending != Data::ENDING::NONE) {
      if (ending) ending->PauseEndingBGM();
    } else if (game) {
      game->PauseBGM();
    }
    return;
  }
  if (Data::ending == Data::ENDING::NONE) {
    if (game) game->ReplayBGM();
  } else if (ending) {
    // With bgm_2 set the second ending track resumes; without it the first one does, but only if
    // the audio source already holds a clip.
    if (ending->bgm_2)
      ending->PlayEndingBGM(ending->clip_ending_2);
    else if (ending->_audio && ending->_audio->clip())
      ending->PlayEndingBGM(ending->clip_ending_1);
    // Otherwise the music starts when the ending reaches it.
  }
}

void Book::OnClickTobbin() {
  if (!touch) return;
  touch = false;
  info = screen_parts::OpenScreen<InfoView>(world(), "prefab/InfoView");
  if (info) info->book = SelfRef<Book>();
}

void Book::BackFromInfo() {
  screen_parts::CloseScreen(world(), info);
  touch = true;
}

void Book::RunQueryOf(int kind, const char* yes_method) {
  if (!touch) return;
  if (manager) manager->PlayClickSE();
  // LoadQuery clears touch, so both the yes and the no handler have to go through DestroyQuery; a
  // new answer that skipped it would leave the book deaf to clicks.
  LoadQuery();
  if (_query) _query->RunQuery(kind, &gameObject(), yes_method, 0, "NoCallBack", 0);
}

void Book::OnClickReview() {
  RunQueryOf(Query::REVIEW, "RevieweCallback");
}

void Book::OnClickRetry() {
  RunQueryOf(Query::RESET, "ResetCallback");
}

void Book::LoadQuery() {
  touch = false;
  _query = screen_parts::OpenScreen<Query>(world(), "prefab/Query");
  if (_query) _query->book = SelfRef<Book>();
}

void Book::DestroyQuery() {
  if (screen_parts::CloseScreen(world(), _query)) touch = true;
}

void Book::NoCallBack(int) {
  DestroyQuery();
}

void Book::RevieweCallback(int) {
  // The question is closed first, so the book can take clicks again when the player comes back
  // from the store page.
  DestroyQuery();
  const Links& links = Links::Current();
  Links::Open(Links::StorePage(links.store, Data::amazon, engine::Device::language() == "ja"),
              "store page");
}

void Book::ResetCallback(int) {
  DestroyQuery();
  // Over a finished ending the new turn must close the ending too; left open, its tableau
  // would stay over the new turn and, saved as LAST, come back after every restart.
  if (Ending* ending = manager ? manager->ending.get() : nullptr) {
    OnClickBack();
    ending->ResetCallback(0);
    return;
  }
  screen_parts::StartNewTurn(manager ? manager->game_main.get() : nullptr);
  OnClickBack();
}

void Book::OnClickEvent() {
  if (!touch) return;
  if (manager) manager->PlayClickSE();
  // The event page opens only with the empty prefix, the one that selects the Japanese texts; with
  // another prefix the button just makes its click.
  if (Data::prefix.empty()) Links::Open(Links::Current().event, "event page");
}

void Book::OnClickGame() {
  if (!touch) return;
  if (manager) manager->PlayClickSE();
  Links::Open(Links::Current().maker_apps, "maker's apps page");
}

void Book::OnClickInfo() {
  if (!touch) return;
  if (manager) manager->PlayClickSE();
  Links::Open(Links::Current().maker_account, "maker's account page");
}

void Book::OnClickOptout() {
  WebMediator::SetConsentForm();
}

void Book::OnClickBack() {
  // The test comes before the count goes up. Raised first, the count would ask for an interstitial
  // on just those visits where Open had loaded none.
  if (interstitial_count % 2 != 0) WebMediator::ShowInterstitial();
  interstitial_count += 1;
  if (manager) manager->BackToMain();
}
