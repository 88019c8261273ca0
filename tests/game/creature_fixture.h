// A small field built in code: a camera, the walking area, the food pool (not running), the
// main creature and a few foods, with animations made in code and found by their paths.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/context.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/host/application.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/resources/resources.h"
#include "engine/store/memory_store.h"
#include "engine/store/store.h"
#include "game/data.h"
#include "game/field_light.h"
#include "game/game_main.h"
#include "game/gauge.h"
#include "game/nimbet.h"
#include "game/nimbet_main.h"
#include "game/nimbet_manager.h"
#include "tests/anim/player/kf_anim_builder.h"

namespace creature_test {

inline constexpr float kDt = 1.0f / 60.0f;
inline const std::vector<std::string> kMainPoses = {"stay_1",   "stay_2",   "stay_3", "walk",
                                                    "attack_1", "attack_2", "mix",    "trans"};
inline const std::vector<std::string> kFoodPoses = {"stay_1", "stay_2", "stay_3",
                                                    "walk",   "down",   "damage"};

// Registers a one-part animation of end_frame + 1 frames at the resource path; its name is
// the path without the directory, so tests can tell which asset a sprite shows.
inline std::shared_ptr<KfAnimation> AddAnim(const std::string& path, int32_t end_frame = 9) {
  std::string name = path.substr(path.rfind('/') + 1);
  kf_test::AnimBuilder b(30, end_frame, name);
  b.AddPart("body", KfPartType::Normal, 0);
  auto a = b.Build();
  engine::Resources::Add<KfAnimation>(path, a);
  return a;
}

inline std::string MainPath(int set, const std::string& pose, const std::string& suffix = "") {
  return "kfpj/Export/assets/g_" + std::to_string(set) + "_" + pose + "_run" + suffix + "_kfa";
}

// The name of the animation a sprite shows, or "" without one.
inline std::string Shown(const KfSprite* s) {
  return s && s->Animation() ? s->Animation()->name : "";
}

class CreatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);  // missing assets are logged; keep the output clean
    engine::Random::InitState(7);
    engine::Store::SetCurrent(store_);
    foods_.clear();
  }
  void TearDown() override { world_.Clear(); }

  // The foods' shared set, and the main creature's set for each given set number.
  static void AddFoodSet() {
    for (auto& p : kFoodPoses) AddAnim("kfpj/Export/assets/g_1_" + p + "_run_kfa");
  }
  static void AddMainSet(int set, const std::vector<std::string>& poses = kMainPoses) {
    for (auto& p : poses) AddAnim(MainPath(set, p));
  }

  engine::GameObject* Marker(const std::string& name, engine::Vector3 at) {
    engine::GameObject* o = world_.CreateObject(name);
    o->transform().localPosition = at;
    return o;
  }

  // A creature object with a child "sprite" (and, for a food, a child "collider").
  template <class T>
  T* Creature(const std::string& name, engine::Vector3 at, bool food) {
    engine::GameObject* o = world_.CreateObject(name);
    o->transform().localPosition = at;
    o->AddComponent<engine::AudioSource>();
    engine::GameObject* s = KfSprite::CreateSceneObject("sprite");
    s->transform().SetParent(&o->transform(), false);
    if (food) {
      engine::GameObject* c = world_.CreateObject("collider", o);
      c->AddComponent<engine::BoxCollider>();
    }
    T* t = o->AddComponent<T>();
    t->gm = pool_ref_;
    t->pos_base = pos_base_ref_;
    return t;
  }

  // Builds the field with n foods, standing at x = -2, -1, 0, ... on y = -1; the main
  // creature stands at (2, -1). Every creation step has run when it returns.
  void BuildScene(int n = 3) {
    engine::World::BuildScope scope(world_);
    engine::GameObject* cam_obj = world_.CreateObject("Main Camera");
    cam_obj->transform().localPosition = {0, 0, -10};
    camera_ = cam_obj->AddComponent<engine::Camera>();
    camera_->orthographicSize = 4;
    pos_base_ref_ = Marker("pos_base", {0, 0, 0})->SelfRef();
    engine::GameObject* back = world_.CreateObject("back");
    back->AddComponent<engine::MeshFilter>();
    back_renderer_ = back->AddComponent<engine::MeshRenderer>();
    back_renderer_->SetSharedMaterial(std::make_shared<engine::Material>());
    engine::GameObject* pool_obj = world_.CreateObject("pool");
    pool_ = pool_obj->AddComponent<NimbetManager>();
    pool_ref_ = pool_->SelfRef<NimbetManager>();
    pool_->area_top_l = Marker("area_top_l", {-3, 1, 0})->SelfRef();
    pool_->area_top_r = Marker("area_top_r", {3, 1, 0})->SelfRef();
    pool_->area_bottom = Marker("area_bottom", {0, -3, 0})->SelfRef();

    engine::GameObject* gauge_obj = KfSprite::CreateSceneObject("gauge");
    gauge_ = gauge_obj->AddComponent<Gauge>();
    engine::GameObject* driver = world_.CreateObject("game_main");
    game_main_ = driver->AddComponent<GameMain>();
    game_main_->SetEnabled(false);  // its start step would run the pool
    game_main_->exp_gauge = gauge_->SelfRef<Gauge>();
    pool_->game_main = game_main_->SelfRef<GameMain>();

    main_ = Creature<NimbetMain>("nimbet_main", {2, -1, 0}, false);
    main_->back = back->SelfRef();
    field_light_ = back->AddComponent<FieldLight>();
    field_light_->lit = {main_->gameObject().SelfRef()};
    main_->ending_pos = Marker("ending_pos", {0, -2, 0})->SelfRef();
    pool_->nimbet = main_->SelfRef<NimbetMain>();
    for (int i = 0; i < n; ++i) {
      Nimbet* f = Creature<Nimbet>("nimbet", {-2.0f + static_cast<float>(i), -1, 0}, true);
      pool_->foods[static_cast<size_t>(i)] = f->SelfRef<Nimbet>();
      foods_.push_back(f);
    }
  }

  // Foods 0..n-1 on the field, as the pool brings them back; the main creature runs too.
  void RunAll() {
    main_->Run();
    for (size_t i = 0; i < foods_.size(); ++i) {
      foods_[i]->_id = static_cast<int32_t>(i);
      pool_->food_state[i] = NimbetManager::FOOD_STATE::ENABLE;
      foods_[i]->Run();
    }
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_.RunFrame(kDt);
  }
  void StepSeconds(float s) { Step(static_cast<int>(s / kDt + 0.5f)); }

  // Runs frames until pred holds (at most max_frames); the frames run, or -1.
  template <class Pred>
  int StepUntil(Pred pred, int max_frames = 2000) {
    for (int i = 1; i <= max_frames; ++i) {
      Step();
      if (pred()) return i;
    }
    return -1;
  }

  engine::OwnContext context_;  // the test's own, as a new process has
  engine::World world_;
  std::shared_ptr<engine::MemoryStore> store_ = std::make_shared<engine::MemoryStore>();
  engine::Camera* camera_ = nullptr;
  engine::Ref<engine::GameObject> pos_base_ref_;
  engine::MeshRenderer* back_renderer_ = nullptr;
  FieldLight* field_light_ = nullptr;
  NimbetManager* pool_ = nullptr;
  engine::Ref<NimbetManager> pool_ref_;
  Gauge* gauge_ = nullptr;
  GameMain* game_main_ = nullptr;
  NimbetMain* main_ = nullptr;
  std::vector<Nimbet*> foods_;
};

}  // namespace creature_test
