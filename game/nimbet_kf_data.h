// The base of every creature: finds its sprite and pick box, loads the main creature's
// animation set of its form and the one set shared by the foods, and puts the animation of a
// pose on the sprite (a food's pick box takes the shape of that pose).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "anim/model/kf_animation.h"
#include "anim/player/kf_sprite.h"
#include "engine/core/component.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"

class NimbetKfData : public engine::Component {
 public:
  using Anim = std::shared_ptr<const KfAnimation>;

  // The _id that marks the main creature.
  static constexpr int32_t NIMBET_MAIN = -1;

  // Form index that picks the set and speeds; set by the main creature, 0 for every food.
  int32_t level = 0;
  // NIMBET_MAIN for the main creature; the pool slot index of a food (0 until assigned).
  int32_t _id = 0;
  // A food's pick box: the child "collider"; absent for the main creature.
  engine::Ref<engine::GameObject> cldr;
  // The sprite on the child "sprite"; absent when there is none.
  engine::Ref<KfSprite> _sprite;

  // The main creature's set of its current form (each may be absent).
  static inline Anim stay_1, stay_2, stay_3, walk, attack_1, attack_2, mix, trans;
  // The foods' one shared set (each may be absent).
  static inline Anim sub_stay_1, sub_stay_2, sub_stay_3, sub_walk, sub_down, sub_damage;

  // Pick-box shapes of a food: local position and scale of the pick box node, in the food's
  // own units. They are fitted to the food's art, which stands about 1.2 units tall and 1.3
  // wide around its origin: each box holds the middle of what a pose draws and most of it,
  // tall and narrow while the food stands or walks, wide and low while it lies.
  static constexpr engine::Vector3 POS_STAY_1{0, -0.05f, 0};
  static constexpr engine::Vector3 SCALE_STAY_1{1, 1.3f, 1};  // applied with depth 0
  static constexpr engine::Vector3 POS_STAY_3{0, 0, 0};       // the hop rises higher
  static constexpr engine::Vector3 SCALE_STAY_3{1, 1.4f, 1};  // applied with depth 0
  static constexpr engine::Vector3 POS_WALK{0, -0.05f, 0};
  static constexpr engine::Vector3 SCALE_WALK{1.2f, 1.3f, 1};
  static constexpr engine::Vector3 POS_DOWN{0, -0.1f, 0};
  static constexpr engine::Vector3 SCALE_DOWN{1.8f, 0.9f, 1};

  // Every resource path of a creature animation begins with this.
  static constexpr std::string_view ASSET_DIR = "kfpj/Export/assets/";

  // Finds the sprite and pick box; the main creature also loads both sets.
  void Init();
  // path + Data.prefix + "_kfa", else path + "_kfa"; absent when neither is an animation. A
  // missing variant is never logged, a missing plain asset only when it is not optional.
  static Anim LoadAnimation(std::string_view path, bool optional = false);
  // Drops the main creature's set and loads the one of its level (levels 11, 12 use set 11).
  void SetNimbetKfAnimation();
  // Set number of the main creature's assets for a level: level + 1, at most 11.
  static int32_t SetNumber(int32_t level);

  // Poses: each assigns the sprite's animation and clears its AnimationFinished callback;
  // none sets PlayCount or starts playback.
  void GetKfStay1();
  void GetKfStay2();
  void GetKfStay3();
  void GetKfWalk();
  void GetKfAttack1();
  void GetKfAttack2();
  void GetKfMix();
  void GetKfTrans();
  // Foods only.
  void GetKfDamage();
  void GetKfDown();
  // Ending pose n (1, 2 or 3) of the main creature; keeps the AnimationFinished callback.
  void GetKfEnding(int32_t n);

  // Whether the pick box is on a ray-cast layer; false without one.
  bool IsPickable() const;
  // Moves the pick box to the ray-cast layer (true) or the ignored layer (false).
  void SetPickable(bool on);

 protected:
  bool IsMain() const { return _id == NIMBET_MAIN; }
  void Show(const Anim& a, bool clear_callback = true);
  void SetPickBox(engine::Vector3 pos, engine::Vector3 scale);
};

// The shared animation sets live in the engine context: each game loads its own.
struct NimbetKfDataStatics {
  decltype(NimbetKfData::stay_1) stay_1{};
  decltype(NimbetKfData::stay_2) stay_2{};
  decltype(NimbetKfData::stay_3) stay_3{};
  decltype(NimbetKfData::walk) walk{};
  decltype(NimbetKfData::attack_1) attack_1{};
  decltype(NimbetKfData::attack_2) attack_2{};
  decltype(NimbetKfData::mix) mix{};
  decltype(NimbetKfData::trans) trans{};
  decltype(NimbetKfData::sub_stay_1) sub_stay_1{};
  decltype(NimbetKfData::sub_stay_2) sub_stay_2{};
  decltype(NimbetKfData::sub_stay_3) sub_stay_3{};
  decltype(NimbetKfData::sub_walk) sub_walk{};
  decltype(NimbetKfData::sub_down) sub_down{};
  decltype(NimbetKfData::sub_damage) sub_damage{};
  static void Swap(NimbetKfDataStatics& s) {
    using std::swap;
    swap(s.stay_1, NimbetKfData::stay_1);
    swap(s.stay_2, NimbetKfData::stay_2);
    swap(s.stay_3, NimbetKfData::stay_3);
    swap(s.walk, NimbetKfData::walk);
    swap(s.attack_1, NimbetKfData::attack_1);
    swap(s.attack_2, NimbetKfData::attack_2);
    swap(s.mix, NimbetKfData::mix);
    swap(s.trans, NimbetKfData::trans);
    swap(s.sub_stay_1, NimbetKfData::sub_stay_1);
    swap(s.sub_stay_2, NimbetKfData::sub_stay_2);
    swap(s.sub_stay_3, NimbetKfData::sub_stay_3);
    swap(s.sub_walk, NimbetKfData::sub_walk);
    swap(s.sub_down, NimbetKfData::sub_down);
    swap(s.sub_damage, NimbetKfData::sub_damage);
  }
};
inline const bool kNimbetKfDataStaticsBound = engine::Context::BindStatics<NimbetKfDataStatics>();
