/*
 * Keeps the progress record in static fields and mirrors it in the current key-value store. Init
 * loads the fields through StoredInt and the range helpers above it, so it has to run before the
 * methods that index tables by level or cap by EXP_MAX. The methods that change progress check
 * their input first, then set field and key together and flush once at the end. ResetForNewProcess
 * touches the fields alone, leaving the store as it was.
 */
#include "game/data.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <string_view>

#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/store/store.h"

namespace {

// Bounds the turn both when it is loaded and when GameRetry raises it, so a saved turn reads back
// unmended.
constexpr int32_t kGameTurnMax = 999;

// This key and the next are also spelled out in INIT_DATA_STR; if the spellings differ, GameRetry
// deletes the wrong keys and the old level or exp returns at the next Init.
constexpr const char* kLevelKey = "NIMBET_LEVEL";
constexpr const char* kExpKey = "NIMBET_EXP";
constexpr const char* kTotalExpKey = "NIMBET_TOTAL_EXP";
constexpr const char* kTotalCountKey = "TOTAL_NIMBET_COUNT";
constexpr const char* kGameTurnKey = "GAME_TURN";
constexpr const char* kVolumeOffKey = "VOLUME_OFF";
constexpr const char* kReviewNoKey = "REVIEW_NO";
constexpr const char* kEndingKey = "ENDING_PHASE";
constexpr std::string_view kEnabledStem = "NIMBET_ENABLED_";
constexpr std::string_view kTweetEnabledStem = "TWEET_NIMBET_ENABLED_";

// Joins stem and plain decimal index without padding: "NIMBET_ENABLED_" and 3 give
// "NIMBET_ENABLED_3". Loading and saving both build their keys here, so they agree.
std::string IndexedKey(std::string_view stem, int index) {
  return std::string(stem) + std::to_string(index);
}

// 3 doubled once from turn 1 and again from turn 2.
int32_t NimbetExpForTurn(int32_t turn) {
  int32_t e = 3;
  if (turn >= 1) e *= 2;
  if (turn >= 2) e *= 2;
  return e;
}

// "pt-BR", "PT_br" -> "pt".
std::string PrimaryLanguage(const std::string& code) {
  std::string out;
  for (char c : code) {
    if (c == '-' || c == '_' || c == '.') break;
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char may hold for non-ASCII bytes.
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

void WarnMended(std::string_view key, int32_t stored, int32_t used, std::string_view range) {
  engine::Log::Warning("data: " + std::string(key) + " = " + std::to_string(stored) +
                       " is outside " + std::string(range) + "; using " + std::to_string(used));
}

// A stored int, 0 when absent. A key that holds text (an edited or damaged save) reads as 0
// too, and is logged.
int32_t StoredInt(const engine::KeyValueStore& store, std::string_view key) {
  auto it = store.values().find(key);
  if (it == store.values().end()) return 0;
  // The store holds either an int or a text, so once this test fails the std::get below cannot
  // throw.
  if (const int32_t* v = std::get_if<int32_t>(&it->second)) return *v;
  engine::Log::Warning("data: " + std::string(key) + " holds the text " +
                       engine::Quote(std::get<std::string>(it->second)) +
                       ", not a number; using 0");
  return 0;
}

// A stored int brought into [lo, hi]; a value outside is clamped and logged.
int32_t LoadClamped(const engine::KeyValueStore& store, std::string_view key, int32_t lo,
                    int32_t hi) {
  int32_t v = StoredInt(store, key);
  int32_t used = std::clamp(v, lo, hi);
  if (used != v) WarnMended(key, v, used, std::to_string(lo) + "-" + std::to_string(hi));
  return used;
}

// A stored flag: anything but YES or NO reads as NO (logged).
int32_t LoadFlag(const engine::KeyValueStore& store, std::string_view key) {
  int32_t v = StoredInt(store, key);
  if (v == Data::YES || v == Data::NO) return v;
  WarnMended(key, v, Data::NO, "YES (1) / NO (0)");
  return Data::NO;
}

// An unknown phase falls back to NONE instead of being clamped: clamping a stored 7 would give
// LAST and show an ending the player never reached.
Data::ENDING LoadEnding(const engine::KeyValueStore& store) {
  int32_t v = StoredInt(store, kEndingKey);
  if (v >= static_cast<int32_t>(Data::ENDING::NONE) &&
      v <= static_cast<int32_t>(Data::ENDING::LAST)) {
    return static_cast<Data::ENDING>(v);
  }
  WarnMended(kEndingKey, v, 0, "0-3");
  return Data::ENDING::NONE;
}

// Guards table lookups by level, because level is a public field that code outside this class can
// set.
bool IsLevel(int32_t l) {
  return l >= 0 && l < Data::LEVEL_MAX;
}

}  // namespace

void Data::Init() {
  language_ = PrimaryLanguage(engine::Device::language());
  if (language_ == "es" || language_ == "pt") {
    prefix = "_es";
  } else if (language_ != "ja") {
    // Any other language gets English, including an empty code.
    prefix = "_en";
  } else {
    prefix = "";
  }
  // Must precede the loading of total_exp, which is clamped to this sum; while it is still 0, the
  // saved total would be cut to 0.
  EXP_MAX = std::accumulate(LEVEL_EXP.begin(), LEVEL_EXP.end(), 0);

  // A damaged store must not make anything index past a table: every value is brought into
  // its range here. The store is left as it is; the next change writes the mended value.
  // An exp beyond its level is clamped to LEVEL_EXP[level] - 1 (a full gauge) rather than
  // dropped, so a damaged record loses as little progress as possible.
  auto store = engine::Store::Current();
  level = LoadClamped(*store, kLevelKey, 0, LEVEL_MAX - 1);
  // Needs the mended level from the line above as its index. A stored level of 40 becomes 12, and
  // an exp of 700 then becomes 599. The smallest table entry is 30, so the upper bound stays above
  // the lower one, as std::clamp requires.
  exp = LoadClamped(*store, kExpKey, 0, LEVEL_EXP[level] - 1);
  total_exp = LoadClamped(*store, kTotalExpKey, 0, EXP_MAX);
  total_nimbet_count = LoadClamped(*store, kTotalCountKey, 0, TOTAL_NIMBET_MAX);
  game_turn = LoadClamped(*store, kGameTurnKey, 0, kGameTurnMax);
  volume_off = LoadFlag(*store, kVolumeOffKey);
  review_no = LoadFlag(*store, kReviewNoKey);
  ending = LoadEnding(*store);
  for (int i = 0; i < LEVEL_MAX; ++i)
    nimbet_enabled[i] = LoadFlag(*store, IndexedKey(kEnabledStem, i));
  for (int i = 0; i < TWEET_NIMBET; ++i) {
    tweet_nimbet_enabled[i] = LoadFlag(*store, IndexedKey(kTweetEnabledStem, i));
  }
  nimbet_enabled[0] = YES;  // the first form is always known; not written back
  // Derived from the turn and not stored, so it is computed again here and in GameRetry, the two
  // places where the turn changes.
  NIMBET_EXP = NimbetExpForTurn(game_turn);
}

// Makes the same 64-bit comparison as UpdateExp, so a caller can learn of a level-up before
// adding. At level 0 with exp 27, an m of 3 reaches 30 and gives true, while 2 gives false.
bool Data::CheckGaugeMax(int32_t m) {
  if (!IsLevel(level)) return false;
  return level + 1 < LEVEL_MAX && static_cast<int64_t>(exp) + m >= LEVEL_EXP[level];
}

int32_t Data::GetNextExp() {
  if (!IsLevel(level) || level + 1 >= LEVEL_MAX) return 0;
  return LEVEL_EXP[level];
}

void Data::UpdateExp(int32_t m) {
  if (!IsLevel(level) || m < 0) {
    engine::Log::Error("data: UpdateExp(" + std::to_string(m) + ") at level " +
                       std::to_string(level) + " refused");
    return;
  }
  // At the last level nothing is written, so total_exp stops growing too.
  if (level + 1 >= LEVEL_MAX) return;
  auto store = engine::Store::Current();
  // In 64 bits: exp + m must not overflow for any m.
  if (static_cast<int64_t>(exp) + m >= LEVEL_EXP[level]) {
    // At level 0 with exp 28, a gain of 3 makes 31, which reaches 30: level becomes 1 and exp 0,
    // not 1. total_exp then grows by 0 in this call.
    exp = 0;  // the surplus is dropped
    level += 1;
    store->SetInt(kLevelKey, level);
    nimbet_enabled[level] = YES;
    store->SetInt(IndexedKey(kEnabledStem, level), YES);
  } else {
    exp += m;
  }
  store->SetInt(kExpKey, exp);
  // The lifetime total grows by the in-level value as it now stands, not by m.
  total_exp = std::min(EXP_MAX, total_exp + exp);
  store->SetInt(kTotalExpKey, total_exp);
  store->Flush();
}

// The range check comes before any change, so a refused call leaves fields and store untouched.
void Data::SetLevel(int32_t l) {
  if (!IsLevel(l)) {
    engine::Log::Error("data: SetLevel(" + std::to_string(l) + ") outside 0-12 refused");
    return;
  }
  auto store = engine::Store::Current();
  level = l;
  store->SetInt(kLevelKey, level);
  nimbet_enabled[l] = YES;
  store->SetInt(IndexedKey(kEnabledStem, l), YES);
  store->Flush();
}

void Data::UpdateNimbetCount() {
  // At the cap it returns before reaching the store, so further creatures cost no write.
  if (total_nimbet_count >= TOTAL_NIMBET_MAX) return;
  auto store = engine::Store::Current();
  total_nimbet_count += 1;
  store->SetInt(kTotalCountKey, total_nimbet_count);
  store->Flush();
}

void Data::GameRetry() {
  auto store = engine::Store::Current();
  if (game_turn < kGameTurnMax) {
    game_turn += 1;
    store->SetInt(kGameTurnKey, game_turn);
  }
  // Absent keys load as 0, so deleting them matches the zeroed fields below. Unlocked forms,
  // lifetime totals and the ending phase carry over into the new turn.
  for (const char* key : INIT_DATA_STR) store->DeleteKey(key);
  level = 0;
  exp = 0;
  store->Flush();
  NIMBET_EXP = NimbetExpForTurn(game_turn);
}

void Data::SaveEndingState(ENDING phase) {
  int32_t value = static_cast<int32_t>(phase);
  // An enum class can carry any value of its underlying type through a cast, so the range is
  // checked; LoadEnding accepts the same range.
  if (value < static_cast<int32_t>(ENDING::NONE) || value > static_cast<int32_t>(ENDING::LAST)) {
    engine::Log::Error("data: SaveEndingState(" + std::to_string(value) + ") refused");
    return;
  }
  auto store = engine::Store::Current();
  ending = phase;
  store->SetInt(kEndingKey, value);
  if (ending == ENDING::LAST) {
    // Turn 0 unlocks form 11, turn 1 form 12, turn 2 form 11 again. Once the turn is held at 999,
    // which is odd, it stays form 12.
    int final_form = game_turn % 2 != 0 ? LEVEL_NORMAL_MAX + 1 : LEVEL_NORMAL_MAX;
    nimbet_enabled[final_form] = YES;
    store->SetInt(IndexedKey(kEnabledStem, final_form), YES);
  }
  store->Flush();
}

bool Data::ChangeVolume() {
  bool now_off = volume_off != YES;
  volume_off = now_off ? YES : NO;
  auto store = engine::Store::Current();
  store->SetInt(kVolumeOffKey, volume_off);
  store->Flush();
  return now_off;
}

void Data::RefuseReview() {
  review_no = YES;
  auto store = engine::Store::Current();
  store->SetInt(kReviewNoKey, review_no);
  store->Flush();
}

void Data::ChangeTweetNimbet(int index, int32_t value) {
  // The index is checked before it reaches the array, and the value is limited to what LoadFlag
  // accepts without mending.
  if (index < 0 || index >= TWEET_NIMBET || (value != YES && value != NO)) {
    engine::Log::Error("data: ChangeTweetNimbet(" + std::to_string(index) + ", " +
                       std::to_string(value) + ") refused: index 0-9, value YES or NO");
    return;
  }
  tweet_nimbet_enabled[index] = value;
  auto store = engine::Store::Current();
  store->SetInt(IndexedKey(kTweetEnabledStem, index), value);
  store->Flush();
}

std::string Data::GetTweetStr() {
  std::string message;
  // An empty prefix stands for Japanese, and it is also the state before Init, so calling this
  // earlier yields the Japanese text.
  if (prefix.empty()) {
    message = APP_ANDROID + TITLE_JP + LINK_ANDROID_JP + TAG_ANDROID_JP;
  } else {
    // Portuguese shares the "_es" prefix with Spanish, so the language is tested first; otherwise
    // it would get the Spanish link.
    const std::string& link = language_ == "pt" ? LINK_ANDROID_PT
                              : prefix == "_es" ? LINK_ANDROID_ES
                                                : LINK_ANDROID_EN;
    message = TITLE_EN + link + TAG_ANDROID_EN;
  }
  engine::Log::Plain(message);
  return message;
}

void Data::ResetForNewProcess() {
  EXP_MAX = 0;
  NIMBET_EXP = 3;
  level = 0;
  exp = 0;
  total_exp = 0;
  total_nimbet_count = 0;
  game_turn = 0;
  volume_off = NO;
  review_no = NO;
  nimbet_enabled.fill(NO);
  tweet_nimbet_enabled.fill(NO);
  ending = ENDING::NONE;
  amazon = false;
  prefix.clear();
  language_.clear();
  // The shell may have replaced these links, so they are rebuilt from the constant default.
  LINK_ANDROID_JP = DEFAULT_LINK_ANDROID + "?hl=ja";
  LINK_ANDROID_EN = DEFAULT_LINK_ANDROID + "?hl=en";
  LINK_ANDROID_ES = DEFAULT_LINK_ANDROID + "?hl=es";
  LINK_ANDROID_PT = DEFAULT_LINK_ANDROID + "?hl=pt";
}
