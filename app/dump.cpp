#include "app/dump.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "anim/player/kf_sprite.h"
#include "app/headless_host.h"
#include "app/main_scene.h"
#include "engine/core/number_text.h"
#include "engine/render/camera.h"
#include "game/data.h"
#include "game/game_main.h"
#include "game/gauge.h"
#include "game/nimbet.h"
#include "game/nimbet_main.h"
#include "game/nimbet_manager.h"
#include "shell/book.h"
#include "shell/ending.h"
#include "shell/manager.h"

namespace {

using Json = nlohmann::ordered_json;

// A float as the shortest decimal that reads back as it (0.3, not 0.30000001192092896).
double Num(float v) {
  char buf[32];
  *engine::WriteShortestFloat(buf, v) = '\0';
  return std::strtod(buf, nullptr);
}

Json Vec(engine::Vector3 v) {
  return Json::array({Num(v.x), Num(v.y), Num(v.z)});
}

const char* StateName(Nimbet::STATE s) {
  static constexpr const char* kNames[] = {"NONE", "STAY", "WALK",     "ATTACK", "DAMAGE",
                                           "MIX",  "DOWN", "LEVEL_UP", "ENDING", "MAX"};
  auto i = static_cast<size_t>(s);
  return i < std::size(kNames) ? kNames[i] : "NONE";
}

const char* SlotStateName(NimbetManager::FOOD_STATE s) {
  static constexpr const char* kNames[] = {"NONE", "CHARGE", "ENABLE", "DOWN"};
  auto i = static_cast<size_t>(s);
  return i < std::size(kNames) ? kNames[i] : "NONE";
}

const char* EndingName(Data::ENDING e) {
  static constexpr const char* kNames[] = {"NONE", "PHASE_1", "PHASE_2", "LAST"};
  auto i = static_cast<size_t>(e);
  return i < std::size(kNames) ? kNames[i] : "NONE";
}

Json DumpData() {
  Json d;
  d["level"] = Data::level;
  d["exp"] = Data::exp;
  d["total_exp"] = Data::total_exp;
  d["total_nimbet_count"] = Data::total_nimbet_count;
  d["game_turn"] = Data::game_turn;
  d["volume_off"] = Data::volume_off;
  d["review_no"] = Data::review_no;
  d["ending"] = EndingName(Data::ending);
  d["prefix"] = Data::prefix;
  d["NIMBET_EXP"] = Data::NIMBET_EXP;
  d["nimbet_enabled"] = Data::nimbet_enabled;
  d["tweet_nimbet_enabled"] = Data::tweet_nimbet_enabled;
  return d;
}

Json DumpMain(const NimbetManager* pool) {
  const NimbetMain* m = pool ? pool->nimbet.get() : nullptr;
  if (!m) return nullptr;
  Json j;
  j["state"] = StateName(m->state);
  j["level"] = m->level;
  j["pos"] = Vec(m->Position());
  const Nimbet* current = m->current_food.get();
  j["current_food"] = current ? current->_id : -1;
  Json queue = Json::array();
  for (const auto& ref : m->next_food) {
    const Nimbet* f = ref.get();
    if (!f) break;
    queue.push_back(f->_id);
  }
  j["queue"] = queue;
  const KfSprite* sprite = m->_sprite.get();
  if (sprite && sprite->Animation())
    j["anim"] = sprite->Animation()->name;
  else
    j["anim"] = nullptr;
  return j;
}

Json DumpFoods(const NimbetManager* pool) {
  Json foods = Json::array();
  if (!pool) return foods;
  for (int i = 0; i < NimbetManager::FOOD_MAX; ++i) {
    const Nimbet* f = pool->foods[i].get();
    Json j;
    j["id"] = i;
    j["slot_state"] = SlotStateName(pool->food_state[i]);
    j["state"] = f ? Json(StateName(f->state)) : Json(nullptr);
    j["active"] = f && f->gameObject().activeInHierarchy();
    j["pickable"] = f && f->IsPickable();
    j["pos"] = f ? Vec(f->Position()) : Json(nullptr);
    j["food_time"] = pool->food_time[i];
    j["food_limit"] = pool->food_limit[i];
    j["down_count"] = pool->down_count[i];
    foods.push_back(std::move(j));
  }
  return foods;
}

Json DumpGauge(const GameMain* driver) {
  const Gauge* g = driver ? driver->exp_gauge.get() : nullptr;
  if (!g) return nullptr;
  Json j;
  const KfSprite* s = g->_sprite.get();
  j["frame"] = s ? Json(Num(s->_animeFrame)) : Json(nullptr);
  j["end"] = s ? Json(s->_endAnimeFrame) : Json(nullptr);
  const engine::TextMesh* t = g->exp_text.get();
  j["text"] = t ? Json(t->text) : Json(nullptr);
  return j;
}

// The book's texts, while the book is open.
Json DumpBookText(const Book* b) {
  auto text = [](const engine::Ref<engine::TextMesh>& t) {
    return t ? Json(t->text) : Json(nullptr);
  };
  Json j;
  j["status"] = b ? text(b->status) : Json(nullptr);
  j["turn"] = b ? text(b->turn) : Json(nullptr);
  j["counter"] = b ? text(b->counter) : Json(nullptr);
  j["comp"] = b ? text(b->comp) : Json(nullptr);
  return j;
}

Json DumpShell(const GameMain* driver, const NimbetManager* pool) {
  const Manager* m = main_scene::FindManager();
  Json j;
  j["touch"] = driver ? Json(driver->touch) : Json(nullptr);
  j["screen"] = m ? Json(std::string(m->TopScreen())) : Json(nullptr);
  Json icons = Json::array();
  for (int i = 0; i < Manager::ICON_COUNT; ++i)
    icons.push_back(m ? Json(m->IconVisible(i)) : Json(nullptr));
  j["icons_visible"] = icons;
  j["check_reward"] = pool ? Json(pool->check_reward) : Json(nullptr);
  j["m_ImageSaving"] = m ? Json(m->m_ImageSaving) : Json(nullptr);
  const Book* book = m ? m->book.get() : nullptr;
  j["book_page"] = book ? Json(book->page) : Json(nullptr);
  j["book_text"] = DumpBookText(book);
  const Ending* ending = m ? m->ending.get() : nullptr;
  j["ending_touch"] = ending ? Json(ending->touch) : Json(nullptr);
  Json ending_icons = Json::array();
  for (int i = 0; i < 3; ++i)
    ending_icons.push_back(ending ? Json(ending->IconVisible(i)) : Json(nullptr));
  j["ending_icons_visible"] = ending_icons;
  j["ending_text_pos"] = ending ? Json(Ending::_text_pos) : Json(nullptr);
  return j;
}

Json DumpCamera() {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return nullptr;
  Json j;
  j["orthographicSize"] = Num(cam->orthographicSize);
  j["position"] = Vec(cam->transform().position());
  return j;
}

Json DumpHost(engine::RecordingNativeHost& native) {
  Json calls = Json::array();
  for (const auto& c : native.TakeCalls()) {
    Json call = Json::array({c.method});
    for (const std::string& a : c.args) call.push_back(a);
    calls.push_back(std::move(call));
  }
  return calls;
}

}  // namespace

std::string DumpState(HeadlessHost& host, const std::vector<std::string>& log_lines) {
  return DumpState(host.frames(), host.ticks(), host.native(), log_lines);
}

std::string DumpState(std::int64_t frame, std::int64_t ticks, engine::RecordingNativeHost& native,
                      const std::vector<std::string>& log_lines) {
  const GameMain* driver = main_scene::FindGameMain();
  const NimbetManager* pool = main_scene::FindPool();
  Json j;
  j["frame"] = frame;
  j["ticks"] = ticks;
  j["data"] = DumpData();
  j["main"] = DumpMain(pool);
  j["foods"] = DumpFoods(pool);
  j["gauge"] = DumpGauge(driver);
  j["shell"] = DumpShell(driver, pool);
  j["camera"] = DumpCamera();
  j["host"] = DumpHost(native);
  j["log"] = log_lines;
  // Replace: a log line with bytes that are not UTF-8 must not stop the dump.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
