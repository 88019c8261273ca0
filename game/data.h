// The game's progress record: level rules, per-form tables, saved progress and share text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/context.h"

// One record per process; every member is static. Init() loads the saved progress from the
// current key-value store (engine::Store::Current()); every operation that changes progress
// writes its keys and flushes the store before it returns, so a killed process loses nothing.
class Data {
  friend struct DataStatics;

 public:
  // Rule constants.
  static constexpr int32_t YES = 1;
  static constexpr int32_t NO = 0;
  static constexpr int TWEET_NIMBET = 10;                    // bonus creatures and their flags
  static constexpr int NIMBET_FOOD_MAX = TWEET_NIMBET + 10;  // the main creature's food queue
  static constexpr int LEVEL_NORMAL_MAX = 11;                // ordinary growth ends here
  static constexpr int LEVEL_MAX = LEVEL_NORMAL_MAX + 2;     // forms; length of each table
  static constexpr int32_t TOTAL_NIMBET_MAX = 999999;        // cap of total_nimbet_count
  // Cap of total_exp: the sum of LEVEL_EXP (5290), set by Init; 0 before it.
  static inline int32_t EXP_MAX = 0;
  // Experience of one absorbed creature: 3 in turn 0, 6 in turn 1, 12 from turn 2 on.
  static inline int32_t NIMBET_EXP = 3;

  // Per-form tables, indexed by level 0-12.
  static constexpr std::array<int32_t, LEVEL_MAX> LEVEL_EXP = {30,  60,  100, 200, 400, 500, 500,
                                                               500, 600, 600, 600, 600, 600};
  static constexpr std::array<float, LEVEL_MAX> LEVEL_H = {
      4.2f, 6.8f, 4.3f, 8.1f, 14.9f, 11.5f, 15.1f, 13.9f, 7.5f, 7.2f, 5.4f, 3.3f, 9.1f};  // metres
  static constexpr std::array<int32_t, LEVEL_MAX> LEVEL_W = {
      527, 631, 707, 962, 1217, 2281, 2459, 2104, 1442, 1910, 2509, 711, 1169};  // kilograms

  // Ending phase, stored as its integer value. PHASE_2 is never written.
  enum class ENDING : int32_t { NONE = 0, PHASE_1 = 1, PHASE_2 = 2, LAST = 3 };

  // Keys a new turn deletes, in this order.
  static constexpr std::array<const char*, 2> INIT_DATA_STR = {"NIMBET_LEVEL", "NIMBET_EXP"};

  // Share text. Titles end with one blank; hashtags begin with one blank.
  static inline const std::string TITLE_JP = "もぐもぐニンベット ";
  static inline const std::string TITLE_EN = "Munching Nimbet ";
  static inline const std::string APP_IOS = "iPhoneアプリ ";
  static inline const std::string APP_ANDROID = "Androidアプリ ";
  // Store links of the share text. The defaults are placeholders on a reserved example
  // domain; the shell replaces the Android ones with the configured links at start.
  static inline const std::string LINK_IOS_JP = "https://example.com/nimbet/ios/jp";
  static inline const std::string LINK_IOS_EN = "https://example.com/nimbet/ios/us";
  static inline const std::string LINK_IOS_ES = "https://example.com/nimbet/ios/es";
  static inline const std::string LINK_IOS_PT = "https://example.com/nimbet/ios/br";
  static inline const std::string DEFAULT_LINK_ANDROID = "https://example.com/nimbet/android";
  static inline std::string LINK_ANDROID_JP = DEFAULT_LINK_ANDROID + "?hl=ja";
  static inline std::string LINK_ANDROID_EN = DEFAULT_LINK_ANDROID + "?hl=en";
  static inline std::string LINK_ANDROID_ES = DEFAULT_LINK_ANDROID + "?hl=es";
  static inline std::string LINK_ANDROID_PT = DEFAULT_LINK_ANDROID + "?hl=pt";
  static inline const std::string TAG_IOS_JP = " #もぐもぐニンベット";
  static inline const std::string TAG_IOS_EN = " #MunchingNimbet";
  static inline const std::string TAG_ANDROID_JP = " #もぐもぐニンベット";
  static inline const std::string TAG_ANDROID_EN = " #MunchingNimbet";

  // Saved progress (loaded by Init).
  static inline int32_t level = 0;               // current form, 0-12
  static inline int32_t exp = 0;                 // 0 to below LEVEL_EXP[level]
  static inline int32_t total_exp = 0;           // lifetime, capped at EXP_MAX
  static inline int32_t total_nimbet_count = 0;  // lifetime absorbed, capped at TOTAL_NIMBET_MAX
  static inline int32_t game_turn = 0;           // 0-999
  static inline int32_t volume_off = NO;         // YES when all sound is off
  static inline int32_t review_no = NO;          // YES after RefuseReview
  static inline std::array<int32_t, LEVEL_MAX> nimbet_enabled{};           // form reached
  static inline std::array<int32_t, TWEET_NIMBET> tweet_nimbet_enabled{};  // bonus present
  static inline ENDING ending = ENDING::NONE;
  // When true the shell opens the alternative store's pages.
  static inline bool amazon = false;
  // Suffix of localised resource names: "" (Japanese), "_es" (Spanish, Portuguese), "_en".
  static inline std::string prefix;

  // Language prefix, EXP_MAX, every saved key, NIMBET_EXP by turn. Once per process, before
  // anything reads progress. Damaged stored values are brought into range (logged).
  static void Init();
  // Adds m experience (>= 0); fills the gauge into at most one level-up (the surplus is
  // dropped). Does nothing at level 12.
  static void UpdateExp(int32_t m);
  // True when adding m would fill the gauge of the current level; always false at level 12.
  static bool CheckGaugeMax(int32_t m);
  // LEVEL_EXP[level], or 0 at the last level.
  static int32_t GetNextExp();
  // Sets the level (0-12; the ending passes 11 or 12) and unlocks that form; exp stays.
  static void SetLevel(int32_t l);
  // Counts one absorbed creature, up to TOTAL_NIMBET_MAX.
  static void UpdateNimbetCount();
  // Begins the next turn: turn + 1 (up to 999), level and exp back to 0.
  static void GameRetry();
  // Stores the ending phase; LAST unlocks the final form of this turn (11 even, 12 odd).
  static void SaveEndingState(ENDING phase);
  // Toggles sound; true when sound is now off.
  static bool ChangeVolume();
  static void RefuseReview();
  // Stores bonus creature flag index (0-9) as value (YES or NO).
  static void ChangeTweetNimbet(int index, int32_t value);
  // The share message in the device language; also written to the log.
  static std::string GetTweetStr();

  // Every shared field back to its value at process start (EXP_MAX 0, NIMBET_EXP 3, progress
  // cleared, prefix ""), as a new context starts with them: for tests that start over several
  // times in one context.
  static void ResetForNewProcess();

 private:
  static inline std::string language_;  // device language as Init saw it: "ja", "pt", ...
};

// Data's shared fields live in the engine context: each game has its own progress record.
struct DataStatics {
  decltype(Data::EXP_MAX) EXP_MAX{};
  decltype(Data::NIMBET_EXP) NIMBET_EXP{};
  decltype(Data::LINK_ANDROID_JP) LINK_ANDROID_JP{};
  decltype(Data::LINK_ANDROID_EN) LINK_ANDROID_EN{};
  decltype(Data::LINK_ANDROID_ES) LINK_ANDROID_ES{};
  decltype(Data::LINK_ANDROID_PT) LINK_ANDROID_PT{};
  decltype(Data::level) level{};
  decltype(Data::exp) exp{};
  decltype(Data::total_exp) total_exp{};
  decltype(Data::total_nimbet_count) total_nimbet_count{};
  decltype(Data::game_turn) game_turn{};
  decltype(Data::volume_off) volume_off{};
  decltype(Data::review_no) review_no{};
  decltype(Data::nimbet_enabled) nimbet_enabled{};
  decltype(Data::tweet_nimbet_enabled) tweet_nimbet_enabled{};
  decltype(Data::ending) ending{};
  decltype(Data::amazon) amazon{};
  decltype(Data::prefix) prefix{};
  decltype(Data::language_) language_{};
  static void Swap(DataStatics& s) {
    using std::swap;
    swap(s.EXP_MAX, Data::EXP_MAX);
    swap(s.NIMBET_EXP, Data::NIMBET_EXP);
    swap(s.LINK_ANDROID_JP, Data::LINK_ANDROID_JP);
    swap(s.LINK_ANDROID_EN, Data::LINK_ANDROID_EN);
    swap(s.LINK_ANDROID_ES, Data::LINK_ANDROID_ES);
    swap(s.LINK_ANDROID_PT, Data::LINK_ANDROID_PT);
    swap(s.level, Data::level);
    swap(s.exp, Data::exp);
    swap(s.total_exp, Data::total_exp);
    swap(s.total_nimbet_count, Data::total_nimbet_count);
    swap(s.game_turn, Data::game_turn);
    swap(s.volume_off, Data::volume_off);
    swap(s.review_no, Data::review_no);
    swap(s.nimbet_enabled, Data::nimbet_enabled);
    swap(s.tweet_nimbet_enabled, Data::tweet_nimbet_enabled);
    swap(s.ending, Data::ending);
    swap(s.amazon, Data::amazon);
    swap(s.prefix, Data::prefix);
    swap(s.language_, Data::language_);
  }
};
inline const bool kDataStaticsBound = engine::Context::BindStatics<DataStatics>();
