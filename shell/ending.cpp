/*
 * Runs the ending as one chain of coroutines: startEnding either walks through dimming, dialogue
 * and tableau to the finale, or jumps to the finale when the saved phase is LAST. The dialogue and
 * tableau are driven by step tables, and each text line shown takes the next entry of one shared
 * cursor, so the tables and the texts must stay in step. Music fades and the creature's last
 * animations run as separate sequences beside the main one and are matched to it only by their
 * wait times. The touch flag gates the buttons: it opens in the finale and closes while a dialog
 * or another screen is up.
 */
#include "shell/ending.h"

#include <algorithm>

#include "anim/model/kf_animation.h"
#include "anim/player/kf_sprite.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_settings.h"
#include "engine/store/store.h"
#include "engine/ui/ui_sprite.h"
#include "game/data.h"
#include "game/game_main.h"
#include "game/nimbet_main.h"
#include "game/nimbet_manager.h"
#include "shell/info_view.h"
#include "shell/manager.h"
#include "shell/query.h"
#include "shell/screen_parts.h"
#include "shell/text_tables.h"

namespace {

using engine::WaitSeconds;

// What one step of the dialogue does before its wait.
enum StepOp : unsigned {
  PANEL_ON = 1u << 0,
  PANEL_OFF = 1u << 1,
  LINE = 1u << 2,
  CLEAR = 1u << 3,
  LINE_2 = 1u << 4,
  CLEAR_2 = 1u << 5,
  CREATURES_OFF = 1u << 6,
  LIGHT_ON = 1u << 7,
  POSE = 1u << 8,
};

// One row of a step table. The bits run in the fixed order of the ifs in the loop, not in the
// order written, and the wait comes after them. Dialogue acts on every bit except LINE_2 and
// CLEAR_2, and Tableau acts only on those two, so a bit placed in the wrong table does nothing.
struct Step {
  unsigned ops;
  int pose;  // with POSE: the main creature's ending pose
  float wait;
};

// From the restored light to the last line of the dialogue (the lines read entries 0-14).
constexpr Step kDialogue[] = {
    {LIGHT_ON | PANEL_ON | LINE, 0, 3},  // line 0
    {PANEL_OFF, 0, 3},
    {CREATURES_OFF | PANEL_ON | LINE, 0, 3},  // line 1
    {PANEL_OFF | POSE, 1, 10},
    {PANEL_ON | LINE, 0, 3},  // line 2
    {PANEL_OFF | POSE, 2, 4},
    {PANEL_ON | LINE, 0, 3},  // line 3
    {CLEAR, 0, 1},
    {LINE, 0, 4},  // line 4
    {PANEL_OFF | POSE, 2, 3},
    {PANEL_ON | LINE, 0, 4},  // line 5
    {PANEL_OFF | POSE, 2, 5},
    {PANEL_ON | LINE, 0, 4},  // line 6
    {PANEL_OFF | POSE, 3, 5},
    {PANEL_ON | LINE, 0, 2},  // line 7
    {CLEAR, 0, 1},
    {LINE, 0, 2},  // line 8
    {CLEAR, 0, 1},
    {LINE, 0, 4},  // line 9
    {PANEL_OFF | POSE, 3, 2},
    {PANEL_ON | LINE, 0, 3},  // line 10
    {PANEL_OFF | POSE, 3, 3},
    {PANEL_ON | LINE, 0, 3},  // line 11
    {CLEAR, 0, 3},
    {LINE, 0, 3},  // line 12
    {CLEAR, 0, 3},
    {LINE, 0, 3},  // line 13
    {CLEAR, 0, 3},
    {LINE, 0, 3},  // line 14
    {CLEAR, 0, 3},
};

// The final tableau's lines (entries 15-19), after the creature has been given its form.
constexpr Step kTableau[] = {
    {LINE_2, 0, 5}, {CLEAR_2, 0, 3}, {LINE_2, 0, 5}, {CLEAR_2, 0, 3},
    {LINE_2, 0, 5}, {CLEAR_2, 0, 3}, {LINE_2, 0, 5}, {CLEAR_2, 0, 3},
    {LINE_2, 0, 6}, {CLEAR_2, 0, 3}, {0, 0, 5},
};

constexpr float kStartWait = 3;
constexpr float kDimStep = 0.1f;
constexpr float kMusicStopWait = 4;
constexpr float kMusicOnWait = 4;
constexpr float kTableauWait = 5;
constexpr float kFinaleWait = 30;
constexpr float kFadeStep = 0.2f;
constexpr float kFadeDelta = 0.1f;

using screen_parts::LoadAnimation;
using screen_parts::SetActive;

// The face of an icon button: the sprite of its part "Background".
void SetBackground(const engine::Ref<engine::GameObject>& icon, const std::string& name) {
  screen_parts::SetSpriteName(screen_parts::PartOf<engine::UISprite>(icon.get(), "Background"),
                              name);
}

}  // namespace

const std::array<std::string, Ending::LINE_COUNT>& Ending::_ending_desc() {
  return TextTables::EndingTexts().ja;
}
const std::array<std::string, Ending::LINE_COUNT>& Ending::_ending_desc_en() {
  return TextTables::EndingTexts().en;
}
const std::array<std::string, Ending::LINE_COUNT>& Ending::_ending_desc_es() {
  return TextTables::EndingTexts().es;
}

// The two names must match the strings OnClickRetry hands to RunQuery, since the dialog's answers
// arrive by name.
void Ending::Awake() {
  RegisterMessage("ResetCallback",
                  [this](const engine::MessageArg& a) { ResetCallback(engine::MessageInt(a)); });
  RegisterMessage("NoCallBack",
                  [this](const engine::MessageArg& a) { NoCallBack(engine::MessageInt(a)); });
}

void Ending::StartEnding(Manager* manager) {
  StartSequence(startEnding(manager));
}

engine::Sequence Ending::startEnding(Manager* manager) {
  m = engine::Ref<Manager>(manager);
  for (auto* o : {&black_panel, &last_panel, &icon_retry, &icon_nimbet, &icon_tweet, &update_info})
    SetActive(*o, false);
  _audio = engine::Ref<engine::AudioSource>(gameObject().GetComponent<engine::AudioSource>());
  if (_audio) _audio->SetClip(nullptr);
  if (Data::ending == Data::ENDING::LAST) {
    co_await ResumeLast();
    co_return;
  }
  // The field ignores touches from here until Finale turns them on again.
  SetMainTouch(false);
  // Saved before the first wait, so a restart in mid-ending finds a phase other than LAST and does
  // not take the resume path.
  Data::SaveEndingState(Data::ENDING::PHASE_1);
  // Every normal-path ending reads its lines from the first one.
  _text_pos = 0;
  co_await WaitSeconds{kStartWait};
  co_await Dimming();
  co_await Dialogue();
  co_await Tableau();
  co_await Finale();
}

engine::Sequence Ending::Dimming() {
  // The light goes 1.0, 0.9, ... 0.1 in tenths of a second, then the main music fades out.
  for (int count = 0; count < 10; ++count) {
    float v = static_cast<float>(10 - count) / 10.0f;
    engine::RenderSettings::ambientLight() = engine::Color{v, v, v, 1};
    co_await WaitSeconds{kDimStep};
  }
  if (m && m->game_main) m->game_main->StopBGM();
  co_await WaitSeconds{kMusicStopWait};
}

// Shows entries 0-14: the table holds fifteen LINE steps, each moving the cursor by one. Adding or
// removing one shifts every later text, including those of the tableau and the closing line.
engine::Sequence Ending::Dialogue() {
  for (const Step& s : kDialogue) {
    if (s.ops & LIGHT_ON) engine::RenderSettings::ambientLight() = engine::Color{1, 1, 1, 1};
    if (s.ops & CREATURES_OFF)
      if (m && m->game_main && m->game_main->gm) m->game_main->gm->AllNimbetControl(false);
    if (s.ops & PANEL_ON) PanelOn();
    if (s.ops & PANEL_OFF) PanelOff();
    if (s.ops & POSE) Pose(s.pose);
    if (s.ops & LINE) Line();
    if (s.ops & CLEAR) Clear();
    co_await WaitSeconds{s.wait};
  }
}

engine::Sequence Ending::Tableau() {
  PlayEndingBGM(clip_ending_1);
  SetActive(last_panel, true);
  Clear();
  Clear2();
  co_await WaitSeconds{kMusicOnWait};

  // The sprite plays the animation it already has until endingLastAnimation replaces it 10 s
  // later.
  if (sprite) sprite->Play();
  SetActive(black_panel, false);  // the ending background stays
  // The parity of the turn picks the form: turn 4 gives "A" and LEVEL_NORMAL_MAX, turn 5 gives "B"
  // and the level above it. ResumeLast derives the letter from the same parity, so the two tests
  // must agree or a restart would show the other creature.
  if (Data::game_turn % 2 == 0) {
    EndingLastAnimation("A");
    Data::SetLevel(Data::LEVEL_NORMAL_MAX);
  } else {
    EndingLastAnimation("B");
    Data::SetLevel(Data::LEVEL_NORMAL_MAX + 1);
  }
  // This wait and the 46 s of the table make 51 s, so the third animation, due at 45 s, is in
  // place before the finale.
  co_await WaitSeconds{kTableauWait};
  for (const Step& s : kTableau) {
    if (s.ops & LINE_2) Line2();
    if (s.ops & CLEAR_2) Clear2();
    co_await WaitSeconds{s.wait};
  }
}

// Rebuilds what the skipped steps would have left: background on, main music paused, field
// creatures off, and the third animation at once instead of after 45 s. The level is not set again
// here.
engine::Sequence Ending::ResumeLast() {
  if (m) m->SetEndingBgEnabled(true);
  if (m && m->game_main) {
    m->game_main->PauseBGM();
    if (m->game_main->gm) m->game_main->gm->AllNimbetControl(false);
  }
  SetSpriteAnimation(Data::game_turn % 2 != 0 ? "ending_B_3_run_kfa" : "ending_A_3_run_kfa");
  if (sprite) sprite->Play();
  PlayEndingBGM(clip_ending_1);
  SetActive(last_panel, true);
  Clear();
  Clear2();
  // The closing text after the finale is the credits line, as on the normal path.
  _text_pos = LINE_COUNT - 1;
  co_await Finale();
}

engine::Sequence Ending::Finale() {
  if (auto* t = ending_2_text.get())
    for (int i = 0; i < 10; ++i) t->SetColor(engine::Color{1, 1, 1, static_cast<float>(i) / 10});
  engine::Log::Plain("ENDING LAST");
  // From this save on, a restart goes to ResumeLast. The resume path passes here too and writes
  // the same value again.
  Data::SaveEndingState(Data::ENDING::LAST);
  touch = true;
  for (auto* o : {&icon_retry, &icon_nimbet, &icon_tweet}) SetActive(*o, true);
  // The suffix selects the art by language: with "_es" the names become "icon_tweet_es" and
  // "update_info_2_run_es_kfa".
  const std::string& suffix = Data::prefix;
  SetBackground(icon_nimbet, "icon_nimbet" + suffix);
  SetBackground(icon_tweet, "icon_tweet" + suffix);
  SetActive(update_info, true);
  if (auto* s = screen_parts::PartOf<KfSprite>(update_info.get(), "update_info_run_kfa"))
    s->SetAnimation(LoadAnimation("update_info_2_run" + suffix + "_kfa"));
  SetMainTouch(true);
  co_await WaitSeconds{kFinaleWait};

  StopEndingBGM();
  // Must outlast the fade-out just started, about 2 s, because both clips use the same source; a
  // shorter wait would let the old fade lower the volume while the new one raises it.
  co_await WaitSeconds{kMusicStopWait};

  bgm_2 = true;
  PlayEndingBGM(clip_ending_2);
  // Shows entry 20, the last one: the normal path has used 15 + 5 lines by now, and ResumeLast set
  // the cursor there directly.
  Line2();
}

void Ending::EndingLastAnimation(std::string type) {
  StartSequence(endingLastAnimation(std::move(type)));
}

// The type is taken by value because the coroutine uses it after its waits; a reference to the
// caller's string could dangle by then.
engine::Sequence Ending::endingLastAnimation(std::string type) {
  static constexpr float kWaits[] = {10, 15, 20};
  for (int i = 0; i < 3; ++i) {
    co_await WaitSeconds{kWaits[i]};
    SetSpriteAnimation("ending_" + type + "_" + std::to_string(i + 1) + "_run_kfa");
    if (sprite) sprite->Play();
  }
  co_await WaitSeconds{30};
}

void Ending::PlayEndingBGM(std::shared_ptr<engine::AudioClip> clip) {
  StartSequence(playEndingBGM(std::move(clip)));
}

// Raises the volume from 0 by 0.1 every 0.2 s, about ten steps. The volume setting is read only at
// the start, and the source is tested again after each wait because it may be gone by then.
engine::Sequence Ending::playEndingBGM(std::shared_ptr<engine::AudioClip> clip) {
  if (Data::volume_off != Data::NO || !_audio) co_return;
  _audio->SetClip(std::move(clip));
  _audio->SetVolume(0);
  _audio->Play();
  while (_audio && _audio->volume() < 1) {
    co_await WaitSeconds{kFadeStep};
    if (_audio) _audio->SetVolume(_audio->volume() + kFadeDelta);
  }
}

void Ending::StopEndingBGM() {
  StartSequence(stopEndingBGM());
}

// Lowers the volume from wherever it stands, so a half-raised source fades in about half the time,
// and one already at 0 is paused without a wait.
engine::Sequence Ending::stopEndingBGM() {
  if (Data::volume_off != Data::NO) co_return;
  while (_audio) {
    if (_audio->volume() <= 0) {
      _audio->Pause();
      co_return;
    }
    co_await WaitSeconds{kFadeStep};
    if (_audio) _audio->SetVolume(_audio->volume() - kFadeDelta);
  }
}

void Ending::PauseEndingBGM() {
  if (_audio) _audio->Pause();
}

void Ending::ReplayEndingBGM() {
  if (Data::volume_off != Data::NO || !_audio) return;
  _audio->SetVolume(1);
  _audio->Play();
}

// An empty prefix means Japanese, "_es" Spanish, and any other prefix falls to English.
std::string Ending::GetEndingText() {
  const auto& table = Data::prefix.empty()    ? _ending_desc()
                      : Data::prefix == "_es" ? _ending_desc_es()
                                              : _ending_desc_en();
  if (_text_pos < 0 || _text_pos >= LINE_COUNT) return {};
  return table[_text_pos++];
}

// Touch closes before the dialog opens, so a second tap cannot open another one. It opens again
// through DestroyQuery or NoCallBack.
void Ending::OnClickRetry() {
  if (!touch) return;
  touch = false;
  if (m) m->PlayClickSE();
  LoadQuery();
  if (_query) _query->RunQuery(Query::RESET, &gameObject(), "ResetCallback", 0, "NoCallBack", 0);
}

void Ending::LoadQuery() {
  touch = false;
  _query = screen_parts::OpenScreen<Query>(world(), "prefab/Query");
  if (_query) _query->ending = SelfRef<Ending>();
}

void Ending::DestroyQuery() {
  if (screen_parts::CloseScreen(world(), _query)) touch = true;
}

// Sets touch even if DestroyQuery found no dialog to close, so declining always gives the buttons
// back.
void Ending::NoCallBack(int) {
  DestroyQuery();
  touch = true;
}

// Answer "yes": closes the dialog, brings the field creatures and food back, starts the new turn
// and clears the phase. The step object must stay first and live to the end of the method, as it
// is what joins the saves below it.
void Ending::ResetCallback(int) {
  // The new turn and the phase it resets are saved as one: a kill never leaves the next turn
  // with the finished ending's phase.
  engine::KeyValueStore::Step step(engine::Store::Current());
  DestroyQuery();
  if (m) m->SetEndingBgEnabled(false);
  GameMain* game = m ? m->game_main.get() : nullptr;
  NimbetManager* pool = game ? game->gm.get() : nullptr;
  if (pool) {
    pool->AllNimbetControl(true);
    pool->FoodNimbetEnable(true);
  }
  screen_parts::StartNewTurn(game);
  Data::SaveEndingState(Data::ENDING::NONE);
  if (m) m->StartSequence(m->finishEnding());
}

// Touch is cleared last, whatever the manager's handler did, so the buttons stay off until
// something sets it again.
void Ending::OnClickNimbet() {
  if (!touch) return;
  if (m) m->OnClickNimbet();
  touch = false;
}

// Leaves touch as it is, unlike the other buttons, so the screen keeps responding after a share.
void Ending::OnClickTweet() {
  if (touch && m) m->OnClickTweet();
}

void Ending::OnClickTobbin() {
  engine::Log::Plain("TOBBIN");
  if (!touch) return;
  touch = false;
  info = screen_parts::OpenScreen<InfoView>(world(), "prefab/InfoView");
  // The screen's back button uses this reference to find its way to BackFromInfo.
  if (info) info->ending = SelfRef<Ending>();
}

void Ending::BackFromInfo() {
  screen_parts::CloseScreen(world(), info);
  touch = true;
}

// Looks at the whole hierarchy, so an icon that is switched on under a hidden parent counts as not
// shown. An index outside 0-2 gives false.
bool Ending::IconVisible(int i) const {
  const engine::Ref<engine::GameObject>* icons[] = {&icon_retry, &icon_nimbet, &icon_tweet};
  if (i < 0 || i >= 3) return false;
  auto* o = icons[i]->get();
  return o && o->activeInHierarchy();
}

void Ending::ResetForNewProcess() {
  _text_pos = 0;
}

// Panel and manager's background switch together here and in PanelOff; Tableau hides the panel
// directly to keep the background.
void Ending::PanelOn() {
  SetActive(black_panel, true);
  if (m) m->SetEndingBgEnabled(true);
}

void Ending::PanelOff() {
  SetActive(black_panel, false);
  if (m) m->SetEndingBgEnabled(false);
}

void Ending::Line() {
  // Returning before GetEndingText means that without a text mesh the cursor does not move either.
  if (!ending_text) return;
  screen_parts::ShowText(*ending_text, GetEndingText());
}

void Ending::Line2() {
  if (!ending_2_text) return;
  screen_parts::ShowText(*ending_2_text, GetEndingText());
}

void Ending::Clear() {
  if (ending_text) ending_text->text.clear();
}

void Ending::Clear2() {
  if (ending_2_text) ending_2_text->text.clear();
}

void Ending::Pose(int n) {
  if (m && m->game_main && m->game_main->gm && m->game_main->gm->nimbet)
    m->game_main->gm->nimbet->Ending(n);
}

void Ending::SetSpriteAnimation(const std::string& name) {
  if (sprite) sprite->SetAnimation(LoadAnimation(name));
}

void Ending::SetMainTouch(bool on) {
  if (m && m->game_main) m->game_main->touch = on;
}
