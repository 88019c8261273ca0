/*
 * Runs one creature as a state machine: Update picks the step for the current state, and each step
 * either moves the creature toward target or changes its state. A food idles, walks to a random
 * point and idles again; a blow sends it through Damage, KnockBack and SetDown, where it lies
 * until other code moves it on. ChangeTarget and Damage write target, while Walking and KnockBack
 * use it up. Pose calls only swap the animation, so the code that starts a looping pose also sets
 * PlayCount to 0 and calls Play.
 */
#include "game/nimbet.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "game/nimbet_main.h"
#include "game/nimbet_manager.h"

void Nimbet::Awake() {
  // Init comes first because Stop hides the sprite and switches off the pick box that Init finds.
  Init();
  Stop();
}

engine::Vector3 Nimbet::Position() const {
  return transform().position();
}

void Nimbet::SetPosition(engine::Vector3 p) {
  transform().SetPosition(p);
}

void Nimbet::SetRendererEnabled(bool on) {
  KfSprite* s = _sprite.get();
  if (!s) return;
  if (auto* r = s->gameObject().GetComponent<engine::Renderer>()) r->SetEnabled(on);
}

void Nimbet::Run() {
  running = true;
  // Until the first Run there is no sound source, and PlayAttack and PlayPull return silently.
  _audio = engine::Ref<engine::AudioSource>(gameObject().GetComponent<engine::AudioSource>());
  engine::Vector3 p = Position();
  p.z = GetZ();
  SetPosition(p);
  SetRendererEnabled(true);
  SetPickable(true);
  // Level 0, which includes every food, starts in the first idle pose; higher forms start in a
  // random one.
  if (level != 0) return SetStayPause();
  GetKfStay1();
  if (KfSprite* s = _sprite.get()) {
    s->PlayCount = 0;
    s->Play();
  }
  state = STATE::STAY;
}

void Nimbet::Stop() {
  running = false;
  SetRendererEnabled(false);
  SetPickable(false);
  state = STATE::NONE;
  // Leaves the state at STAY, so it is running that holds a stopped creature still. A caller that
  // wants another state must set it after Stop, as the absorb sequence does with MIX.
  SetStayPause();
}

void Nimbet::SetStayPause() {
  int r = engine::Random::Range(0, 3);
  if (r == 2)
    GetKfStay3();
  else if (r == 1)
    GetKfStay2();
  else
    GetKfStay1();
  if (KfSprite* s = _sprite.get()) {
    s->PlayCount = 0;
    s->Play();
  }
  state = STATE::STAY;
}

void Nimbet::Update() {
  if (!running) return;
  switch (state) {
    case STATE::STAY:
      Standing();
      break;
    case STATE::WALK:
      Walking();
      break;
    case STATE::ATTACK:
      OnAttack();
      break;
    case STATE::DAMAGE:
      KnockBack();
      break;
    case STATE::MIX:
      OnMix();
      break;
    default:
      break;  // a fallen creature lies still
  }
  // Nearer creatures (lower on the field, smaller z) are drawn larger.
  float z = Position().z;
  // Depth 0 gives scale 0.9 and depth 0.4 gives 0.9 - 0.2 = 0.7.
  float s = 0.9f - std::fabs(0.5f * z);
  transform().localScale = engine::Vector3{s, s, 1};
}

void Nimbet::Standing() {
  // One draw per frame: 10 starts a walk, 1 picks a new idle pose, and other values let the
  // current pose run on.
  int r = engine::Random::Range(0, 200);
  if (r == 10)
    ChangeTarget();
  else if (r == 1)
    SetStayPause();
}

void Nimbet::ChangeTarget() {
  // The main creature's sequences call this after waits, by which time the creature may have been
  // stopped.
  if (!running) return;
  target = GetNextTarget();
  state = STATE::WALK;
  GetKfWalk();
  ChangeDir(target);
  if (KfSprite* s = _sprite.get()) {
    s->PlayCount = 0;
    s->Play();
    s->AnimationFinished = nullptr;
  }
}

engine::Vector3 Nimbet::GetNextTarget() const {
  engine::Vector3 p = Position();
  NimbetManager* pool = gm.get();
  // Without the pool or a marker the target is the creature's own place, so the walk ends at its
  // next step.
  if (!pool || !pool->area_top_l || !pool->area_top_r || !pool->area_bottom) return p;
  engine::Vector3 top_l = pool->area_top_l->transform().position();
  engine::Vector3 top_r = pool->area_top_r->transform().position();
  engine::Vector3 bottom = pool->area_bottom->transform().position();
  // With the area from -4 to 2 and the creature at y -1, lo is max(-4, -7) = -4 and hi is min(2,
  // 5) = 2.
  float lo = std::max(bottom.y, p.y - 6);
  float hi = std::min(top_l.y, p.y + 6);
  float y = engine::Random::Range(lo, hi);
  float x = engine::Random::Range(top_l.x, top_r.x);
  return engine::Vector3{x, y, p.z};
}

engine::Vector3 Nimbet::ClampToArea(engine::Vector3 p) const {
  NimbetManager* pool = gm.get();
  if (!pool || !pool->area_top_l || !pool->area_top_r || !pool->area_bottom) return p;
  float left = pool->area_top_l->transform().position().x;
  float right = pool->area_top_r->transform().position().x;
  float top = pool->area_top_l->transform().position().y;
  float bottom = pool->area_bottom->transform().position().y;
  // std::clamp needs its low bound first, so min and max order the markers however they are
  // placed.
  p.x = std::clamp(p.x, std::min(left, right), std::max(left, right));
  p.y = std::clamp(p.y, std::min(bottom, top), std::max(bottom, top));
  return p;
}

void Nimbet::ChangeDir(float t_x, float /*t_y*/, float /*t_z*/) {
  KfSprite* s = _sprite.get();
  if (!s) return;
  float x = Position().x;
  // The art faces left when not flipped. At equal x the old facing stays.
  if (t_x > x)
    s->hFlip = true;
  else if (t_x < x)
    s->hFlip = false;
}

float Nimbet::GetZ() const {
  return ZAt(Position().y);
}

float Nimbet::ZAt(float y) const {
  engine::Vector3 base;
  if (const engine::GameObject* b = pos_base.get()) base = b->transform().position();
  return (y - base.y) * 0.1f + base.z;
}

void Nimbet::MoveToTarget(float step) {
  engine::Vector3 p = engine::Vector3::MoveTowards(Position(), target, step);
  p.z = ZAt(p.y);
  SetPosition(p);
  // Depth follows y, not the target, so the target takes over the new depth. Otherwise a leftover
  // gap in z would count in Near and could keep the creature from arriving.
  target.z = p.z;
}

bool Nimbet::Near(float d) const {
  return engine::Vector3::Distance(Position(), target) < d;
}

void Nimbet::Walking() {
  // Level 0 walks 2 * 0.5 = 1 unit per second.
  MoveToTarget(static_cast<float>(WALK_SPEED[static_cast<size_t>(level)]) * 0.5f *
               engine::Time::deltaTime());
  if (Near(0.5f)) SetStayPause();
}

void Nimbet::Damage() {
  if (state == STATE::DAMAGE) return;
  state = STATE::DAMAGE;
  GetKfDamage();
  if (KfSprite* s = _sprite.get()) {
    s->PlayCount = 0;
    s->Play();
  }
  engine::Vector3 p = Position();
  // Without a main creature the two x values are equal, and the throw goes right.
  float main_x = p.x;
  if (NimbetManager* pool = gm.get())
    if (NimbetMain* m = pool->nimbet.get()) main_x = m->Position().x;
  // Thrown away from the main creature; a creature level with it goes to the right. It lands
  // inside the walking area, so blow after blow never carries it off the field.
  target = engine::Vector3{main_x > p.x ? p.x - 0.8f : p.x + 0.8f, p.y + 0.7f, p.z};
  target = ClampToArea(target);
  ChangeDir(target);
}

void Nimbet::KnockBack() {
  // Depth is left as it was at the blow, unlike in Walking. A full throw is about 1.06 units at 1
  // unit per second and ends within 0.5 of its target, so it lasts a little over half a second. A
  // throw shortened by the area's edge ends sooner.
  SetPosition(
      engine::Vector3::MoveTowards(Position(), target, 2 * 0.5f * engine::Time::deltaTime()));
  if (Near(0.5f) && state != STATE::DOWN) SetDown();
}

void Nimbet::SetDown() {
  // The state is set before the pool is told, so the pool already finds the creature lying.
  state = STATE::DOWN;
  if (NimbetManager* pool = gm.get()) pool->Down(_id);
  GetKfDown();
  ChangeDir(target);
}

void Nimbet::PlayAttack() {
  if (Data::volume_off != Data::NO) return;
  engine::AudioSource* a = _audio.get();
  if (!a) return;
  // A sound still in the first third of its clip is not cut.
  float t = a->time();
  // In a 1.2 second clip a new request is dropped up to 0.4 seconds and restarts the sound after
  // that. Time 0 counts as nothing playing.
  if (t != 0 && a->clip() && t <= a->clip()->length() / 3) return;
  a->Stop();
  a->SetClip(clip_attack);
  a->Play();
}

void Nimbet::PlayPull() {
  if (Data::volume_off != Data::NO) return;
  engine::AudioSource* a = _audio.get();
  if (!a) return;
  a->Stop();
  a->SetClip(clip_pull);
  a->Play();
}
