/*
 * Moves twenty food slots round a cycle: a slot charges against the wall clock, Update brings its
 * creature back as ENABLE, a tap knocks it down, and then Charge sends it away or Update lets it
 * get up after a count of frames. Run has to come first: it restores the timers, gives the
 * creatures the _id that TouchFoodNimbet uses as a slot index, and starts Update working. Slots
 * from TWEET_NIMBET_ID up follow saved flags instead of a charge of their own, and the tweet
 * methods time the window in which those flags can be set. UpdateExp carries an absorption on into
 * gauge, level and ending.
 */
#include "game/nimbet_manager.h"

#include <charconv>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "engine/ui/ui_sprite.h"
#include "game/data.h"
#include "game/exp_popup.h"
#include "game/game_main.h"
#include "game/gauge.h"
#include "game/manager_link.h"
#include "game/nimbet.h"
#include "game/nimbet_main.h"
#include "game/utils.h"

namespace {

constexpr std::string_view kTimeStem = "FOOD_CHARGE_TIME_";
constexpr std::string_view kLimitStem = "FOOD_CHARGE_LIMIT_";

// start + length without overflow: stored values come from a file a player may edit.
int64_t Deadline(int64_t start, int64_t length) {
  int64_t out;
  // A sum overflows only when both parts have the same sign, so the sign of length tells which end
  // to stop at: a start 5 below the maximum plus 10 gives the maximum, not a negative deadline
  // that would look long past.
  if (__builtin_add_overflow(start, length, &out))
    return length > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return out;
}

bool IsBonusSlot(int i) {
  return i >= NimbetManager::TWEET_NIMBET_ID;
}

}  // namespace

std::string NimbetManager::TimeKey(int index) {
  return std::string(kTimeStem) + std::to_string(index);
}

std::string NimbetManager::LimitKey(int index) {
  return std::string(kLimitStem) + std::to_string(index);
}

std::optional<int64_t> NimbetManager::ParseTicks(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int64_t v = 0;
  const char* end = text.data() + text.size();
  // from_chars takes a minus sign but no leading space or plus, and reports values beyond 64 bits
  // through ec. Comparing p with end refuses a tail as well, so "12x" is absent, not 12.
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
}

bool NimbetManager::LoadTimer(const std::string& key, int64_t& value) {
  std::string text = engine::Store::Current()->GetString(key);
  if (text.empty()) return true;  // absent: the value in memory stays
  if (std::optional<int64_t> v = ParseTicks(text)) {
    value = *v;
    return true;
  }
  engine::Log::Warning("nimbet: stored timer " + key + " holds unreadable text " +
                       engine::Quote(text) + "; the food charges again from now");
  return false;
}

void NimbetManager::StoreTimers(int i) {
  auto store = engine::Store::Current();
  store->SetString(TimeKey(i), std::to_string(food_time[i]));
  store->SetString(LimitKey(i), std::to_string(food_limit[i]));
}

void NimbetManager::SetTweetSpecAlpha(float a) {
  if (engine::UISprite* s = tweet_spec.get()) s->SetAlpha(a);
}

void NimbetManager::SetCameraForLevel() {
  if (engine::Camera* cam = engine::Camera::main())
    cam->orthographicSize = Data::level > 7 ? 5.0f : 4.0f;
}

void NimbetManager::Run() {
  running = true;
  if (NimbetMain* main = nimbet.get()) main->Run();
  for (int i = 0; i < FOOD_MAX; ++i) {
    Nimbet* food = foods[i].get();
    bool readable = LoadTimer(TimeKey(i), food_time[i]);
    if (!IsBonusSlot(i)) {
      // Zero stands for a slot that has never charged. Charge then draws a limit of 1 to 600000000
      // ticks and stores both keys, so the limit loaded below is the one just written.
      if (food_time[i] != 0)
        food_state[i] = FOOD_STATE::CHARGE;
      else
        Charge(i, 1);  // first run on this device: back within the first minute
    }
    if (food) {
      food->_id = i;
      food->Stop();
    }
    // LoadTimer stands on the left so that the limit is still read, and a bad one logged, when the
    // time was unreadable; the other way round && would skip the call.
    readable = LoadTimer(LimitKey(i), food_limit[i]) && readable;
    if (IsBonusSlot(i)) {
      bool present = Data::tweet_nimbet_enabled[i - TWEET_NIMBET_ID] == Data::YES;
      if (present) {
        food_state[i] = FOOD_STATE::CHARGE;
        food_time[i] = 0;  // comes back on the first frames
      }
      if (food) food->gameObject().SetActive(present);
    }
    if (!readable) {
      // Unreadable text: a fresh charge from now, and the bad keys written over.
      if (!IsBonusSlot(i)) {
        Charge(i, CHARGE_MAX);
      } else {
        // Charge would clear the flag of a bonus slot and hide its creature, so here only the two
        // keys are written back as readable numbers.
        food_limit[i] = 0;
        StoreTimers(i);
        engine::Store::Current()->Flush();
      }
    }
  }
  tweet_enabled = false;
  SetTweetSpecAlpha(0);
  tweet_time = Deadline(engine::Time::NowTicks(), TWEET_CHARGE_TIME);
  SetCameraForLevel();
  if (Data::ending != Data::ENDING::NONE)
    if (GameMain* g = game_main.get())
      if (ManagerLink* m = g->m.get()) m->StartEnding();
}

void NimbetManager::Charge(int index, int32_t charge_max) {
  if (index < 0 || index >= FOOD_MAX) return;
  Nimbet* food = foods[index].get();
  if (IsBonusSlot(index)) {
    // DOWN starts no recovery here: Update passes over inactive creatures, so down_count stands
    // still. The flag cleared below lets TweetNimbetActive hand the slot out again.
    food_state[index] = FOOD_STATE::DOWN;
    if (food) {
      food->gameObject().SetActive(false);
      food->Stop();
    }
    Data::ChangeTweetNimbet(index - TWEET_NIMBET_ID, Data::NO);
    return;
  }
  food_state[index] = FOOD_STATE::CHARGE;
  food_time[index] = engine::Time::NowTicks();
  // With CHARGE_MAX this gives 600000000 to 1199999999 ticks, from 60 s to just under 120 s, which
  // spreads out the return of foods sent away together.
  food_limit[index] = static_cast<int64_t>(charge_max) + engine::Random::Range(0, CHARGE_SUB);
  StoreTimers(index);
  engine::Store::Current()->Flush();
  if (food) food->Stop();
}

void NimbetManager::Revive(int i) {
  food_state[i] = FOOD_STATE::ENABLE;
  down_count[i] = 0;
  Nimbet* food = foods[i].get();
  if (!food) return;
  // Entries queued before the comeback must go before the food runs again, or the main creature
  // would still work through them.
  if (NimbetMain* main = nimbet.get()) main->RemoveNextAttackFood(food->_id);
  food->Run();
}

void NimbetManager::Update() {
  if (!running) return;
  if (!ChkVideoReward()) {
    if (GameMain* g = game_main.get())
      if (ManagerLink* m = g->m.get()) {
        m->HideRewardIcon();
        m->CloseRewardDialog();
      }
  }
  bool have_now = false;
  int64_t now = 0;
  for (int i = 0; i < FOOD_MAX; ++i) {
    Nimbet* food = foods[i].get();
    if (!food || !food->gameObject().activeInHierarchy()) continue;
    if (food_state[i] == FOOD_STATE::CHARGE) {
      // The clock is read only when a slot is charging.
      if (!have_now) {
        now = engine::Time::NowTicks();
        have_now = true;
      }
      // The break ends the whole pass: with only slots 2 and 5 due, slot 2 returns now and slot 5
      // on the next frame, and fallen foods above slot 2 miss one count.
      if (now >= Deadline(food_time[i], food_limit[i])) {
        Revive(i);
        break;  // one comeback per frame, the lowest slot first
      }
    } else if (food_state[i] == FOOD_STATE::DOWN) {
      // The count goes on while the creature is in MIX; that test only puts off the comeback, so a
      // food past 1000 frames that leaves MIX still DOWN gets up on the next pass that reaches it.
      if (++down_count[i] >= RESTORE_MAX && food->state != Nimbet::STATE::MIX) {
        food->Stop();
        Revive(i);
      }
    }
  }
}

void NimbetManager::Down(int index) {
  if (index < 0 || index >= FOOD_MAX) return;
  food_state[index] = FOOD_STATE::DOWN;
  down_count[index] = 0;
}

bool NimbetManager::TouchFoodNimbet(engine::GameObject* object) {
  Nimbet* food = object ? object->GetComponent<Nimbet>() : nullptr;
  NimbetMain* main = nimbet.get();
  if (!food || !main || food->_id < 0 || food->_id >= FOOD_MAX) return false;
  switch (food_state[food->_id]) {
    case FOOD_STATE::ENABLE:
      return main->Attack(food);
    case FOOD_STATE::DOWN:
      return main->Mix(food);
    default:
      return false;
  }
}

void NimbetManager::MoveGauge(bool full) {
  GameMain* g = game_main.get();
  Gauge* gauge = g ? g->exp_gauge.get() : nullptr;
  if (!gauge) return;
  int32_t need = Data::LEVEL_EXP[Data::level];
  if (full) {
    gauge->SetGauge(gauge->max - 1, false, false);
    gauge->SetExpText(need, need);
  } else {
    gauge->SetGauge(gauge->FrameFor(Data::exp, need), false, false);
    gauge->SetExpText(Data::exp, need);
  }
}

void NimbetManager::UpdateExp() {
  int32_t m = Data::NIMBET_EXP;
  // The gain rises over the main creature, which stands where the food was absorbed.
  if (GameMain* g = game_main.get())
    if (ExpPopup* popup = g->exp_popup.get())
      if (const NimbetMain* main = nimbet.get()) popup->Show(m, main->Position());
  Data::UpdateNimbetCount();
  if (!Data::CheckGaugeMax(m)) {
    Data::UpdateExp(m);
    MoveGauge(false);
    ShowVideoReward();
    return;
  }
  MoveGauge(true);  // the old level's requirement, shown full
  Data::UpdateExp(m);
  // Tested after Data::UpdateExp, so this is the level with the new gain counted. From
  // LEVEL_NORMAL_MAX on, the ending starts only if none is under way, and further absorptions do
  // not start it again.
  if (Data::level < Data::LEVEL_NORMAL_MAX) {
    if (NimbetMain* main = nimbet.get()) main->LevelUp();
  } else if (Data::ending == Data::ENDING::NONE) {
    engine::Log::Plain("ENDING");
    if (GameMain* g = game_main.get())
      if (ManagerLink* link = g->m.get()) link->StartEnding();
  }
}

bool NimbetManager::ShowVideoReward() {
  if (Data::level <= 0 || Data::level >= Data::LEVEL_NORMAL_MAX) return false;
  for (int i = 0; i < FOOD_MAX; ++i)
    if (Nimbet* food = foods[i].get(); food && food->IsPickable()) return true;
  if (!check_reward) {
    check_reward = true;
    if (GameMain* g = game_main.get())
      if (ManagerLink* m = g->m.get()) m->LoadVideo();
  }
  return false;
}

bool NimbetManager::ChkVideoReward() const {
  return Data::level > 0 && Data::level < Data::LEVEL_NORMAL_MAX &&
         Data::exp < Data::LEVEL_EXP[Data::level + 1];
}

void NimbetManager::NimbetRecover() {
  engine::Log::Plain("rvAdPlayed");
  if (Data::level > 0 && Data::level < Data::LEVEL_NORMAL_MAX) {
    for (int i = 0; i < FOOD_MAX; ++i) {
      Nimbet* food = foods[i].get();
      if (!food || !food->gameObject().activeInHierarchy()) continue;
      if (food_state[i] != FOOD_STATE::CHARGE) continue;
      // One and not zero, because the value is stored: Run takes a stored 0 for a slot that never
      // charged and would draw a new wait for it.
      food_time[i] = 1;  // the deadline is long past
      StoreTimers(i);
    }
  }
  engine::Store::Current()->Flush();
}

bool NimbetManager::FoodNimbetEnable(bool enable) {
  for (int i = 0; i < FOOD_MAX; ++i) {
    Nimbet* food = foods[i].get();
    if (!food) continue;
    if (enable && food_state[i] == FOOD_STATE::ENABLE)
      food->Run();
    else
      food->Stop();
  }
  return false;
}

void NimbetManager::AllNimbetControl(bool enable) {
  // While running is false fallen foods stop counting frames, but charges go on by the wall clock
  // and may be due as soon as the pool is switched on.
  running = enable;
  for (auto& ref : foods)
    if (Nimbet* food = ref.get()) food->gameObject().SetActive(enable);
}

void NimbetManager::TweetIsValid() {
  int64_t now = engine::Time::NowTicks();
  // After Run the window stays closed for 120 s, then opens for 1200000000 / 4 = 300000000 ticks,
  // which is 30 s, then closes for 240 s, and so on. Each span is measured from the call that made
  // the change, not from the planned moment.
  if (now < tweet_time) return;
  if (tweet_enabled) {
    tweet_enabled = false;
    tweet_time = Deadline(now, 2 * TWEET_CHARGE_TIME);
    SetTweetSpecAlpha(0);
  } else {
    tweet_enabled = true;
    tweet_time = Deadline(now, TWEET_CHARGE_TIME / 4);
    SetTweetSpecAlpha(1);
  }
}

void NimbetManager::TweetNimbetActive() {
  if (!tweet_enabled) return;
  for (int i = 0; i < FOOD_MAX; ++i) {
    Nimbet* food = foods[i].get();
    if (IsBonusSlot(i)) {
      // A flag that is already set means the bonus was handed out before, so the slot is left as
      // it is. A new one is made active below because Update revives only active creatures.
      if (Data::tweet_nimbet_enabled[i - TWEET_NIMBET_ID] != Data::NO) continue;
      Data::ChangeTweetNimbet(i - TWEET_NIMBET_ID, Data::YES);
      food_state[i] = FOOD_STATE::CHARGE;
      food_time[i] = 0;
      if (food) {
        food->Stop();
        food->gameObject().SetActive(true);
      }
    } else if (food_state[i] == FOOD_STATE::CHARGE) {
      food_time[i] = 0;
    }
  }
  // Claiming closes the window at once, so a second call returns at the top until TweetIsValid
  // opens it again.
  tweet_enabled = false;
  tweet_time = Deadline(engine::Time::NowTicks(), 2 * TWEET_CHARGE_TIME);
  SetTweetSpecAlpha(0);
}

void NimbetManager::NimbetStop() {
  for (auto& ref : foods)
    if (Nimbet* food = ref.get()) {
      food->Stop();
      food->gameObject().SetActive(false);
    }
}

Nimbet* NimbetManager::GetDownNimbet() const {
  for (int i = 0; i < FOOD_MAX; ++i)
    if (food_state[i] == FOOD_STATE::DOWN) return foods[i].get();
  return nullptr;
}
