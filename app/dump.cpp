/*
 * Turns the live state of the scene into one JSON object and returns it as a single line of text.
 * DumpState looks up the game driver and the food pool once and hands them to the section
 * builders, while the shell and camera sections find their own objects and the data section reads
 * static fields. An object that does not exist becomes null instead of stopping the dump, except
 * that a missing pool gives an empty food list. The ordered JSON type keeps keys in the order they
 * are assigned. Dumping is not a pure read: it takes the recorded calls out of the native host, so
 * the next dump starts from there.
 */
#include "app/dump.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "anim/player/kf_sprite.h"
#include "app/main_scene.h"
#include "engine/core/number_text.h"
#include "engine/host/native_host.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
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
  // WriteShortestFloat returns the end of the text it wrote and strtod needs a terminator, hence
  // the store through the returned pointer. The detour matters because a float widened directly to
  // double keeps its binary rounding error and the JSON would print it.
  char buf[32];
  *engine::WriteShortestFloat(buf, v) = '\0';
  return std::strtod(buf, nullptr);
}

Json Vec(engine::Vector3 v) {
  return Json::array({Num(v.x), Num(v.y), Num(v.z)});
}

// A box on screen in pixels (origin bottom-left), growing around the points added.
struct ScreenBox {
  // The zeros are placeholders, not a point of the box; any tells whether a point has been added.
  // Without it, a first point at (100, 200) would give a box from (0, 0) to (100, 200) instead of
  // one that starts and ends at that point.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  void Add(engine::Vector3 p) {
    if (!any) {
      x0 = x1 = p.x;
      y0 = y1 = p.y;
      any = true;
      return;
    }
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  Json ToJson() const {
    if (!any) return nullptr;
    return Json::array({Num(x0), Num(y0), Num(x1), Num(y1)});
  }
};

// The smallest screen box around every quad the sprite draws now (the sub-meshes of its
// shown parts); null while its object is hidden, its renderer off or no part is shown.
Json SpriteScreenBox(const KfSprite* sprite) {
  // Each condition that stops the sprite from being drawn is tested before its mesh is touched,
  // and a null sprite is accepted, so callers can pass a reference's pointer straight in.
  const engine::Camera* cam = engine::Camera::main();
  if (!sprite || !cam || !sprite->isActiveAndEnabled()) return nullptr;
  const auto* r = sprite->gameObject().GetComponent<engine::Renderer>();
  const engine::Mesh* mesh = r ? r->drawMesh() : nullptr;
  if (!r || !r->isActiveAndEnabled() || !mesh) return nullptr;
  // Mesh vertices are in the renderer's local space, so each goes through this matrix to the world
  // and then through the camera to pixels.
  const engine::Matrix4x4 to_world = r->transform().localToWorldMatrix();
  const std::vector<engine::Vector3>& v = mesh->vertices();
  ScreenBox box;
  // The walk follows triangle indices, not the vertex array, so vertices that no sub-mesh uses do
  // not widen the box. A vertex shared by several triangles is added repeatedly, which does not
  // change a minimum or maximum. Indices outside the vertex array are skipped, and if nothing
  // remains the box turns into null.
  for (int sub = 0; sub < mesh->subMeshCount(); ++sub)
    for (int i : mesh->GetTriangles(sub))
      if (i >= 0 && static_cast<size_t>(i) < v.size())
        box.Add(cam->WorldToScreenPoint(to_world.MultiplyPoint3x4(v[static_cast<size_t>(i)])));
  return box.ToJson();
}

// The screen box around a food's pick box as a ray from the main camera meets it; null while
// the ray cast skips it.
Json PickScreenBox(const Nimbet* food) {
  const engine::Camera* cam = engine::Camera::main();
  const engine::GameObject* obj = food ? food->cldr.get() : nullptr;
  if (!cam || !obj || !food->IsPickable()) return nullptr;
  const auto* c = obj->GetComponent<engine::BoxCollider>();
  if (!c || !c->isActiveAndEnabled()) return nullptr;
  const engine::OrientedBox b = c->worldBox();
  ScreenBox box;
  // The three low bits of corner choose the sign of each axis: corner 5 is binary 101, so it is
  // center + axes[0] - axes[1] + axes[2]. This treats the axes as half-extent vectors, reaching
  // from the center to the faces. All eight corners are projected because, once the box is
  // rotated, any of them may be outermost on screen.
  for (int corner = 0; corner < 8; ++corner) {
    engine::Vector3 p = b.center;
    for (int axis = 0; axis < 3; ++axis)
      p = p + (corner >> axis & 1 ? b.axes[axis] : b.axes[axis] * -1.0f);
    box.Add(cam->WorldToScreenPoint(p));
  }
  return box.ToJson();
}

// The enum's numeric value is the index, so the names must stay in enumerator order and a new
// state needs its name at the same place. A value outside the table, including a negative one that
// the cast makes huge, reads as NONE.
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

// These are static members of Data, so this section is filled even when the scene has neither
// driver nor pool.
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

// The main character is reached through the pool, so without a pool this section is null as well.
Json DumpMain(const NimbetManager* pool) {
  const NimbetMain* m = pool ? pool->nimbet.get() : nullptr;
  if (!m) return nullptr;
  Json j;
  j["state"] = StateName(m->state);
  j["level"] = m->level;
  j["pos"] = Vec(m->Position());
  const Nimbet* current = m->current_food.get();
  // -1 stands for no current food, which keeps the field a number in both cases.
  j["current_food"] = current ? current->_id : -1;
  Json queue = Json::array();
  // The queue ends at its first empty reference: entries with ids 3, 5, none, 2 are written as [3,
  // 5].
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
  j["screen_box"] = SpriteScreenBox(sprite);
  return j;
}

Json DumpFoods(const NimbetManager* pool) {
  Json foods = Json::array();
  if (!pool) return foods;
  // With a pool there are FOOD_MAX entries, even for slots whose food is missing, so a position in
  // the list equals the slot number. For such a slot the food's own fields are null or false,
  // while the slot state, times and down count still come from the pool's arrays.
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
    j["screen_box"] = f ? SpriteScreenBox(f->_sprite.get()) : Json(nullptr);
    j["pick_box"] = PickScreenBox(f);
    foods.push_back(std::move(j));
  }
  return foods;
}

Json DumpGauge(const GameMain* driver) {
  const Gauge* g = driver ? driver->exp_gauge.get() : nullptr;
  if (!g) return nullptr;
  Json j;
  const KfSprite* s = g->_sprite.get();
  // The current frame goes through Num because it is fractional; both frame fields are null when
  // the gauge has no sprite.
  j["frame"] = s ? Json(Num(s->_animeFrame)) : Json(nullptr);
  j["end"] = s ? Json(s->_endAnimeFrame) : Json(nullptr);
  const engine::TextMesh* t = g->exp_text.get();
  j["text"] = t ? Json(t->text) : Json(nullptr);
  j["screen_box"] = SpriteScreenBox(s);
  return j;
}

// The book's texts; null while the book is not open.
Json DumpBookText(const Book* b) {
  if (!b) return nullptr;
  // Each label is tested separately, so one missing text gives null for its key and leaves the
  // others readable.
  auto text = [](const engine::Ref<engine::TextMesh>& t) {
    return t ? Json(t->text) : Json(nullptr);
  };
  Json j;
  j["status"] = text(b->status);
  j["turn"] = text(b->turn);
  j["counter"] = text(b->counter);
  j["comp"] = text(b->comp);
  return j;
}

Json DumpShell(const GameMain* driver, const NimbetManager* pool) {
  const Manager* m = main_scene::FindManager();
  Json j;
  j["touch"] = driver ? Json(driver->touch) : Json(nullptr);
  j["screen"] = m ? Json(std::string(m->TopScreen())) : Json(nullptr);
  // The list keeps its ICON_COUNT length without a manager, filled with nulls, so an index means
  // the same icon in each dump.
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
  // Null, not a list of nulls, while no ending screen exists.
  Json ending_icons = nullptr;
  if (ending) {
    ending_icons = Json::array();
    for (int i = 0; i < 3; ++i) ending_icons.push_back(ending->IconVisible(i));
  }
  j["ending_icons_visible"] = ending_icons;
  // _text_pos belongs to the class and so holds a value even without an ending screen; writing
  // null then keeps a leftover value out of the dump.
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

// Each call becomes one flat array, the method first and its arguments after it: method m with
// arguments a and b gives ["m","a","b"].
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

// The result has no newline at its end, and line breaks inside strings are escaped by the JSON
// writer, so a log line that contains one cannot split the output.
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
