// The food pool: the twenty small creatures of the main screen, their charge timers kept on
// the wall clock and in the store, experience and the gauge after each absorption, the
// rewarded-video offer when no food is left, and the bonus creatures with their window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class UISprite;
}

class GameMain;
class Nimbet;
class NimbetMain;

class NimbetManager : public engine::Component {
 public:
  static constexpr int32_t CHARGE_MAX = 600000000;  // base charge after an absorption: 60 s
  static constexpr int32_t CHARGE_SUB = 600000000;  // random addition, exclusive bound: 60 s
  static constexpr int FOOD_MAX = 20;
  static constexpr int TWEET_NIMBET_ID = 10;    // slots 10-19 hold the bonus creatures
  static constexpr int32_t RESTORE_MAX = 1000;  // frames a fallen food lies before it gets up

  enum class FOOD_STATE : int32_t { NONE = 0, CHARGE = 1, ENABLE = 2, DOWN = 3 };

  // Scene references.
  engine::Ref<GameMain> game_main;
  engine::Ref<NimbetMain> nimbet;
  std::array<engine::Ref<Nimbet>, FOOD_MAX> foods;
  engine::Ref<engine::GameObject> area_top_l, area_top_r, area_bottom;
  engine::Ref<engine::UISprite> tweet_spec;  // bonus-window indicator; may be absent

  std::array<FOOD_STATE, FOOD_MAX> food_state{};
  std::array<int64_t, FOOD_MAX> food_time{};   // tick at which the slot's charge began
  std::array<int64_t, FOOD_MAX> food_limit{};  // length of the slot's charge in ticks
  std::array<int32_t, FOOD_MAX> down_count{};  // frames spent in DOWN
  bool running = false;

  static constexpr int64_t TWEET_CHARGE_TIME = 1200000000;  // 120 s
  int64_t tweet_time = 0;
  bool tweet_enabled = false;
  bool check_reward = false;  // a video load was asked for and not answered

  void Update() override;

  // Restores the timers from the store, starts the main creature, resumes an ending.
  void Run();
  // Sends slot index away for charge_max ticks plus up to CHARGE_SUB more (ordinary slots);
  // a bonus slot goes away until its flag is set again.
  void Charge(int index, int32_t charge_max);
  // A food's knock-back ended: the slot lies down.
  void Down(int index);
  // A touched food object: attack it on the field, absorb it when fallen. False when refused.
  bool TouchFoodNimbet(engine::GameObject* object);
  // One absorption: counts it, adds experience, moves the gauge, levels up or ends.
  void UpdateExp();
  // True when a food is on the field; otherwise asks for a rewarded video once per answer.
  bool ShowVideoReward();
  // True while a rewarded video can still help this level.
  bool ChkVideoReward() const;
  // The rewarded video was watched: every charging food comes back, one per frame.
  void NimbetRecover();
  // Runs the creatures of ENABLE slots (when enable), stops the others. Always false.
  bool FoodNimbetEnable(bool enable);
  // Switches the pool and all twenty creature objects on or off.
  void AllNimbetControl(bool enable);
  // Opens or closes the bonus window when its time has come.
  void TweetIsValid();
  // Claims the bonus while the window is open: bonus foods come, charging foods return.
  void TweetNimbetActive();
  void NimbetStop();
  // The creature of the lowest slot in DOWN, or null.
  Nimbet* GetDownNimbet() const;

  // Store keys of a slot's timers.
  static std::string TimeKey(int index);
  static std::string LimitKey(int index);
  // Decimal text of a signed 64-bit tick count; absent when it is not exactly that.
  static std::optional<int64_t> ParseTicks(std::string_view text);

 private:
  void Revive(int i);
  void StoreTimers(int i);
  // Reads a stored timer; false when the key held unreadable text (logged).
  bool LoadTimer(const std::string& key, int64_t& value);
  void SetTweetSpecAlpha(float a);
  void SetCameraForLevel();
  void MoveGauge(bool full);
};
