/*
 * Loads creature animations and turns a pose request into an animation on the sprite. Both sets
 * are static and filled by the main creature: foods only read the shared one, so a food posed
 * before the main creature's Init gets an absent animation. A pose method first sizes the food's
 * pick box, then hands the animation to Show; for the main creature it may first fall back to
 * another pose. Loading a new set does not touch the sprite, so a pose has to be requested
 * afterwards.
 */
#include "game/nimbet_kf_data.h"

#include <string>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/resources/resources.h"
#include "game/data.h"

namespace {

// An unsuffixed asset path: the directory, then name.
std::string AssetPath(std::string_view name) {
  std::string p(NimbetKfData::ASSET_DIR);
  p += name;
  return p;
}

}  // namespace

void NimbetKfData::Init() {
  engine::Transform& t = transform();
  if (engine::Transform* s = t.Find("sprite"))
    _sprite = engine::Ref<KfSprite>(s->gameObject().GetComponent<KfSprite>());
  // _id must be set before Init, since it decides which branch runs; the main creature's Awake
  // does so.
  if (!IsMain()) {
    if (engine::Transform* c = t.Find("collider")) cldr = c->gameObject().SelfRef();
    return;
  }
  SetNimbetKfAnimation();
  // Foods use the plain files of set 1, without the language lookup of LoadAnimation.
  sub_stay_1 = engine::Resources::Load<KfAnimation>(AssetPath("g_1_stay_1_run_kfa"));
  sub_stay_2 = engine::Resources::Load<KfAnimation>(AssetPath("g_1_stay_2_run_kfa"));
  sub_stay_3 = engine::Resources::Load<KfAnimation>(AssetPath("g_1_stay_3_run_kfa"));
  sub_walk = engine::Resources::Load<KfAnimation>(AssetPath("g_1_walk_run_kfa"));
  sub_down = engine::Resources::Load<KfAnimation>(AssetPath("g_1_down_run_kfa"));
  sub_damage = engine::Resources::Load<KfAnimation>(AssetPath("g_1_damage_run_kfa"));
}

NimbetKfData::Anim NimbetKfData::LoadAnimation(std::string_view path, bool optional) {
  std::string p(path);
  // With an empty prefix both paths would be the same, so the first lookup is skipped.
  if (!Data::prefix.empty())
    // Most assets have no language variant: its absence is the normal case, not worth a line.
    if (auto a = engine::Resources::LoadIfPresent<KfAnimation>(p + Data::prefix + "_kfa")) return a;
  // A pose some forms leave out has its fallback; only a missing pose every form has is news.
  if (optional) return engine::Resources::LoadIfPresent<KfAnimation>(p + "_kfa");
  return engine::Resources::Load<KfAnimation>(p + "_kfa");
}

int32_t NimbetKfData::SetNumber(int32_t lv) {
  // Level 0 gives set 1 and level 10 gives set 11, where levels 11 and 12 stay.
  return lv < Data::LEVEL_NORMAL_MAX ? lv + 1 : Data::LEVEL_NORMAL_MAX;
}

void NimbetKfData::SetNimbetKfAnimation() {
  for (Anim* slot : {&stay_1, &stay_2, &stay_3, &walk, &attack_1, &attack_2, &mix, &trans})
    slot->reset();
  engine::Resources::UnloadUnusedAssets();
  std::string base = AssetPath("g_" + std::to_string(SetNumber(level)));
  stay_1 = LoadAnimation(base + "_stay_1_run");
  // The optional poses have a substitute: the idle poses fall back to another one, and the attack
  // sequence skips its wind-up without attack_2.
  stay_2 = LoadAnimation(base + "_stay_2_run", true);
  stay_3 = LoadAnimation(base + "_stay_3_run", true);
  walk = LoadAnimation(base + "_walk_run");
  attack_1 = LoadAnimation(base + "_attack_1_run");
  attack_2 = LoadAnimation(base + "_attack_2_run", true);
  mix = LoadAnimation(base + "_mix_run");
  trans = LoadAnimation(base + "_trans_run");
}

void NimbetKfData::Show(const Anim& a, bool clear_callback) {
  KfSprite* s = _sprite.get();
  if (!s) return;
  // An absent animation is passed on as it is; GetKfEnding relies on reading it back as absent.
  s->SetAnimation(a);
  // A callback meant for the end of the previous pose must not fire at the end of this one.
  if (clear_callback) s->AnimationFinished = nullptr;
}

void NimbetKfData::SetPickBox(engine::Vector3 pos, engine::Vector3 scale) {
  engine::GameObject* c = cldr.get();
  // The main creature has no pick box, so this does nothing for it.
  if (!c) return;
  c->transform().localPosition = engine::Vector3{pos.x, pos.y, 0};
  c->transform().localScale = scale;
}

void NimbetKfData::GetKfStay1() {
  if (IsMain()) return Show(stay_1);
  SetPickBox(POS_STAY_1, {SCALE_STAY_1.x, SCALE_STAY_1.y, 0});
  Show(sub_stay_1);
}

void NimbetKfData::GetKfStay2() {
  if (IsMain()) {
    if (!stay_2) return GetKfStay1();
    return Show(stay_2);
  }
  SetPickBox(POS_STAY_1, {SCALE_STAY_1.x, SCALE_STAY_1.y, 0});
  Show(sub_stay_2);
}

void NimbetKfData::GetKfStay3() {
  if (IsMain()) {
    if (stay_3) return Show(stay_3);
    // A form without a third idle pose draws between the other two, and the second may in turn
    // fall back to the first.
    if (engine::Random::Range(0, 2) == 1) return GetKfStay2();
    return GetKfStay1();
  }
  SetPickBox(POS_STAY_3, {SCALE_STAY_3.x, SCALE_STAY_3.y, 0});
  Show(sub_stay_3);
}

void NimbetKfData::GetKfWalk() {
  if (IsMain()) {
    // Forms 8 and 11 glide in their first idle pose.
    if (walk && level != 7 && level != 10) return Show(walk);
    return Show(stay_1);
  }
  SetPickBox(POS_WALK, SCALE_WALK);
  Show(sub_walk);
}

// This and the next three poses have no fallback and leave the pick box alone, as they belong to
// the main creature.
void NimbetKfData::GetKfAttack1() {
  Show(attack_1);
}
void NimbetKfData::GetKfAttack2() {
  Show(attack_2);
}
void NimbetKfData::GetKfMix() {
  Show(mix);
}
void NimbetKfData::GetKfTrans() {
  Show(trans);
}

void NimbetKfData::GetKfDamage() {
  // A thrown food cannot be picked: the pick box shrinks to nothing where it is.
  if (engine::GameObject* c = cldr.get()) c->transform().localScale = engine::Vector3{0, 0, 1};
  // The box keeps its layer, so IsPickable still answers true during the throw; only the size
  // stops a hit. The next pose that calls SetPickBox, such as lying down, gives it a size again.
  Show(sub_damage);
}

void NimbetKfData::GetKfDown() {
  SetPickBox(POS_DOWN, SCALE_DOWN);
  Show(sub_down);
}

void NimbetKfData::GetKfEnding(int32_t n) {
  // The pose asked for is loaded only after unused assets are dropped.
  engine::Resources::UnloadUnusedAssets();
  std::string base = AssetPath("ending_" + std::to_string(n) + "_run");
  // Only the poses with words have a language variant; the others show the plain asset.
  Show(engine::Resources::LoadIfPresent<KfAnimation>(base + Data::prefix + "_kfa"), false);
  KfSprite* s = _sprite.get();
  // The sprite still being empty shows that the first lookup found nothing, so the plain asset is
  // loaded.
  if (s && !s->Animation()) Show(engine::Resources::Load<KfAnimation>(base + "_kfa"), false);
}

bool NimbetKfData::IsPickable() const {
  const engine::GameObject* c = cldr.get();
  return c && c->layer() != engine::GameObject::kIgnoreRaycastLayer;
}

void NimbetKfData::SetPickable(bool on) {
  if (engine::GameObject* c = cldr.get())
    c->SetLayer(on ? 0 : engine::GameObject::kIgnoreRaycastLayer);
}
