/*
 * Adds chasing, striking, absorbing, growing and the ending to the creature's state machine.
 * Attack and Mix feed one line of foods: current_food is the one being chased and next_food holds
 * those after it. While the state is ATTACK or MIX, the per-frame step closes in on target and,
 * once within reach, starts a sequence that plays out over several waits. Objects may vanish
 * during a wait, so sequences hold references and look them up again afterwards. Absorbing charges
 * the food, moves the line on and updates the experience.
 */
#include "game/nimbet_main.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "engine/store/store.h"
#include "game/field_light.h"
#include "game/game_main.h"
#include "game/gauge.h"
#include "game/nimbet_manager.h"

void NimbetMain::Awake() {
  // Must come before Init, which loads the animation sets only for this _id.
  _id = NIMBET_MAIN;
  // Without the asset jump_clip stays empty and JumpSe is silent.
  if (auto clip = engine::Resources::Load<engine::AudioClip>("se/jump"))
    jump_clip = std::make_shared<engine::AudioClip>(*clip);
  Init();
  Stop();
}

void NimbetMain::Run() {
  // The level is taken first because it chooses the set to load, and the set must be there before
  // Nimbet::Run shows a pose from it.
  level = Data::level;
  SetNimbetKfAnimation();
  Nimbet::Run();
}

bool NimbetMain::Attack(Nimbet* food) {
  if (!food || food->state == STATE::DAMAGE || food->state == STATE::DOWN) return false;
  // A creature already in ATTACK may take further foods, which then wait in line.
  if (state == STATE::MIX || state == STATE::LEVEL_UP) return false;
  if (!CheckAttackFood(food)) return false;
  SetAttackFood(food);
  state = STATE::ATTACK;
  return true;
}

bool NimbetMain::Mix(Nimbet* food) {
  if (!food || state == STATE::ATTACK || state == STATE::LEVEL_UP) return false;
  // A standing food is let through here; DoMix passes over it on arrival if it is not lying down.
  if (food->state == STATE::DAMAGE || food->state == STATE::MIX) return false;
  // No test for a food already queued: a held finger queues the same food repeatedly.
  SetAttackFood(food);
  state = STATE::MIX;
  return true;
}

// Counts up to the first empty slot, so the methods that change the line must leave no gaps in it.
int32_t NimbetMain::QueueLength() const {
  int32_t n = 0;
  while (n < Data::NIMBET_FOOD_MAX && next_food[static_cast<size_t>(n)]) ++n;
  return n;
}

// Looks only at the waiting foods. The current food passes, and SetAttackFood then just refreshes
// target.
bool NimbetMain::CheckAttackFood(const Nimbet* food) const {
  int32_t n = QueueLength();
  for (int32_t i = 0; i < n; ++i)
    if (next_food[static_cast<size_t>(i)] == food) return false;
  return true;
}

// Starting empty, food A becomes current and B goes to slot 0; A again only renews target, and
// once the line is full further foods are dropped. Only the first case returns true.
bool NimbetMain::SetAttackFood(Nimbet* food) {
  if (!food) return false;
  if (!current_food && !next_food[0]) {
    current_food = engine::Ref<Nimbet>(food);
    target = food->Position();
    return true;
  }
  if (current_food == food) {
    target = food->Position();
    return false;
  }
  int32_t n = QueueLength();
  if (n < Data::NIMBET_FOOD_MAX) next_food[static_cast<size_t>(n)] = engine::Ref<Nimbet>(food);
  return false;
}

void NimbetMain::SetNextAttackFood() {
  // With B and C waiting, B becomes current and C moves to slot 0. With nobody waiting the current
  // food becomes empty and target keeps its old value.
  current_food = next_food[0];
  int32_t n = QueueLength();
  for (int32_t i = 0; i + 1 < n; ++i)
    next_food[static_cast<size_t>(i)] = next_food[static_cast<size_t>(i + 1)];
  if (n > 0) next_food[static_cast<size_t>(n - 1)].reset();
  if (Nimbet* f = current_food.get()) target = f->Position();
}

void NimbetMain::ClearNextAttackFood() {
  current_food.reset();
  int32_t n = QueueLength();
  for (int32_t i = 0; i < n; ++i) next_food[static_cast<size_t>(i)].reset();
}

void NimbetMain::RemoveNextAttackFood(int32_t id) {
  int32_t n = QueueLength();
  // Closes up the line in place: removing 4 from ids 4, 7, 4, 9 leaves 7, 9, and the two freed
  // slots at the end are cleared.
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    engine::Ref<Nimbet>& e = next_food[static_cast<size_t>(i)];
    if (e->_id == id) continue;
    if (kept != i) next_food[static_cast<size_t>(kept)] = e;
    ++kept;
  }
  // Nothing was removed, so the current food and target stay untouched.
  if (kept == n) return;
  for (int32_t i = kept; i < n; ++i) next_food[static_cast<size_t>(i)].reset();
  // The first in line becomes the current food and stays queued as well. With no one left in
  // line the current food stays: dropping it would leave the creature standing in its chase
  // state, refusing every tap on a standing food.
  if (!next_food[0]) return;
  current_food = next_food[0];
  target = current_food->Position();
}

// Heads for the place the food had when target was last set, not for where it is now.
bool NimbetMain::Chase() {
  MoveToTarget(CHASE_SPEED * engine::Time::deltaTime());
  return Near(1);
}

void NimbetMain::OnAttack() {
  if (Chase()) {
    Nimbet* f = current_food.get();
    if (f && f->state != STATE::DAMAGE) {
      // The sequence gets its own reference to the food before the line moves on and current_food
      // changes.
      DoAttack();
      SetNextAttackFood();
    }
    return;
  }
  GetKfWalk();
  // A strike leaves PlayCount at 1, but the chase pose has to loop.
  if (KfSprite* s = _sprite.get()) s->PlayCount = 0;
  ChangeDir(target);
}

void NimbetMain::DoAttack() {
  StartSequence(AttackSequence(current_food));
}

engine::Sequence NimbetMain::AttackSequence(engine::Ref<Nimbet> f) {
  // Kept for the whole sequence, so all its waits belong to the form that began the strike.
  size_t lv = static_cast<size_t>(level);
  // Forms with a second attack pose wind up first. At level 8 that takes 0.3 seconds, and the food
  // is hit 0.5 seconds after the strike pose begins.
  if (attack_2) {
    GetKfAttack2();
    if (KfSprite* s = _sprite.get()) {
      s->PlayCount = 1;
      s->Play();
    }
    ChangeDir(target);
    co_await engine::WaitSeconds{ATTACK_STOP_TIME[lv]};
  }
  PlayAttack();
  // The state may have changed during the wind-up; then the strike pose is left out, though the
  // hit still follows.
  if (state == STATE::ATTACK) {
    GetKfAttack1();
    if (KfSprite* s = _sprite.get()) {
      s->PlayCount = 1;
      s->Play();
    }
  }
  ChangeDir(target);
  co_await engine::WaitSeconds{DAMAGE_STOP_TIME[lv]};
  if (Nimbet* victim = f.get()) victim->Damage();
  co_await engine::WaitSeconds{0.6f};
  // With another food in line the chase is already under way; otherwise the creature wanders off.
  if (!current_food) ChangeTarget();
}

void NimbetMain::OnMix() {
  if (Chase()) {
    Nimbet* f = current_food.get();
    // A food in state MIX is already being absorbed and must not start a second sequence.
    if (f && f->state != STATE::MIX) DoMix(f);
    return;
  }
  GetKfWalk();
  if (KfSprite* s = _sprite.get()) {
    s->PlayCount = 0;
    s->Play();
  }
  ChangeDir(target);
}

void NimbetMain::DoMix(Nimbet* food) {
  if (!food) return;
  if (food->state == STATE::DOWN) {
    KfSprite* s = _sprite.get();
    // Already absorbing: the next frame asks again.
    if (mix && s && s->Animation() == mix) return;
    StartSequence(MixSequence(engine::Ref<Nimbet>(food)));
    return;
  }
  // It got up or was taken: on to the next in line.
  SetNextAttackFood();
  if (!current_food && state != STATE::LEVEL_UP) ChangeTarget();
}

engine::Sequence NimbetMain::MixSequence(engine::Ref<Nimbet> f) {
  if (Nimbet* food = f.get()) {
    engine::Vector3 at = food->Position();
    // Turns before the jump, because at equal x ChangeDir would no longer change the facing.
    ChangeDir(at);
    food->Stop();
    // Set after Stop, which leaves STAY. MIX makes Mix and OnMix pass over this food from now on.
    food->state = STATE::MIX;
    GetKfMix();
    if (KfSprite* s = _sprite.get()) {
      s->PlayCount = 1;
      s->Play();
    }
    SetPosition(at);  // it jumps onto the food
    ChangeDir(at);
  }
  NimbetManager* pool = gm.get();
  if (pool)
    if (GameMain* g = pool->game_main.get()) g->PlayMix();
  co_await engine::WaitSeconds{MIX_STOP_TIME[static_cast<size_t>(level)]};

  // Replacing the absorb pose also ends the busy test in DoMix, so the next food can be taken.
  GetKfWalk();
  if (KfSprite* s = _sprite.get()) {
    s->PlayCount = 0;
    s->Play();
  }
  ChangeDir(target);
  pool = gm.get();  // the pool may have gone during the wait
  // The food's timer, the count, the experience and, at the last form, the level and the
  // ending's first phase are saved as one: a kill never leaves the level without its ending.
  engine::KeyValueStore::Step step(engine::Store::Current());
  if (Nimbet* food = f.get(); food && pool) pool->Charge(food->_id, NimbetManager::CHARGE_MAX);
  SetNextAttackFood();
  if (pool) pool->UpdateExp();
  // A level-up begun by now keeps its state, which ChangeTarget would overwrite with WALK.
  if (!current_food && state != STATE::LEVEL_UP) ChangeTarget();
}

void NimbetMain::LevelUp() {
  // The sequence sets LEVEL_UP itself, so a second call during the growth does nothing.
  if (state == STATE::LEVEL_UP) return;
  StartSequence(LevelUpSequence());
}

void NimbetMain::FadeBackLight(float v) {
  engine::GameObject* b = back.get();
  // Without the object or its light the fade is skipped, and the sequence keeps its timing.
  if (FieldLight* light = b ? b->GetComponent<FieldLight>() : nullptr) light->FadeTo(v, 0.2f);
}

// Data::level is already the new level here, while level stays the old form until the light is
// back. Growing out of level 0 takes 2.4 seconds of darkening, 4 of transformation and 1.4 of
// lightening, 7.8 in all; entering level 8 adds 0.5 for the camera.
engine::Sequence NimbetMain::LevelUpSequence() {
  // Update has no step for this state, and Attack and Mix refuse foods in it.
  state = STATE::LEVEL_UP;
  GetKfStay1();
  co_await engine::WaitSeconds{1};
  // Each change of light is a fade over the next wait: the field darkens from 1 to 0.4 in one
  // even ramp, and lightens back the same way.
  FadeBackLight(0.8f);
  co_await engine::WaitSeconds{0.2f};
  FadeBackLight(0.6f);
  co_await engine::WaitSeconds{0.2f};
  FadeBackLight(0.4f);
  co_await engine::WaitSeconds{1};

  if (Data::level == 8) {
    // Entering level 8 widens the view from 4 to 5 in five steps.
    if (engine::Camera* cam = engine::Camera::main()) {
      // Each step is counted from this start value: 4.2, 4.4 and so on up to 5. The camera is
      // looked up again after each wait since it may have changed.
      float from = cam->orthographicSize;
      for (int i = 1; i <= 5; ++i) {
        if ((cam = engine::Camera::main()))
          cam->orthographicSize = from + 0.2f * static_cast<float>(i);
        co_await engine::WaitSeconds{0.1f};
      }
    } else {
      // Waits as long as the five steps of 0.1 would, so the timing does not depend on a camera.
      co_await engine::WaitSeconds{0.5f};
    }
  } else if (engine::Camera* cam = engine::Camera::main()) {
    cam->orthographicSize = Data::level > 8 ? 5.0f : 4.0f;
  }

  GetKfTrans();
  if (KfSprite* s = _sprite.get()) {
    s->PlayCount = 1;
    s->Play();
  }
  // The table ends at level 10, so a higher old level uses its last entry.
  int32_t old = std::clamp(level, 0, Data::LEVEL_NORMAL_MAX - 1);
  co_await engine::WaitSeconds{static_cast<float>(LEVELUP_STOP_TIME[static_cast<size_t>(old)])};

  FadeBackLight(0.6f);
  co_await engine::WaitSeconds{0.2f};
  FadeBackLight(0.8f);
  co_await engine::WaitSeconds{0.2f};
  FadeBackLight(1.0f);
  co_await engine::WaitSeconds{1};

  level = Data::level;
  // The old set was needed for the transformation pose, so it is replaced only now. SetStayPause
  // then shows the new form and ends LEVEL_UP.
  SetNimbetKfAnimation();
  SetStayPause();
  if (NimbetManager* pool = gm.get())
    if (GameMain* g = pool->game_main.get())
      if (Gauge* gauge = g->exp_gauge.get()) {
        int32_t need = Data::LEVEL_EXP[static_cast<size_t>(level)];
        // Runs the gauge back to the experience left over: with max 300, 30 of 120 is frame 30 *
        // 2.5 = 75.
        gauge->SetGauge(gauge->FrameFor(Data::exp, need), false, true);
        gauge->SetExpText(Data::exp, need);
      }
  // Foods lined up before the growth are forgotten, and the creature sets off on a walk.
  ClearNextAttackFood();
  if (!current_food && state == STATE::STAY) ChangeTarget();
}

void NimbetMain::Ending(int32_t n) {
  state = STATE::ENDING;
  engine::Vector3 p = Position();
  if (const engine::GameObject* e = ending_pos.get()) {
    engine::Vector3 at = e->transform().position();
    p.x = at.x;
    p.y = at.y;
  }
  // Read before the move. Size is derived from depth, so the creature keeps its size at the ending
  // position.
  p.z = GetZ();  // the depth of where it stood
  SetPosition(p);
  GetKfEnding(n);
  KfSprite* s = _sprite.get();
  if (!s) return;
  s->hFlip = false;
  s->_startAnimeFrame = 0;
  s->_animeFrame = 0;
  // The first ending pose plays once; the others loop.
  s->PlayCount = n == 1 ? 1 : 0;
  s->Play();
  // Set again after Play, so the pose starts at frame 0 whatever Play did to it.
  s->_animeFrame = 0;
}

void NimbetMain::JumpSe() {
  // A one-shot plays alongside the source's current clip instead of replacing it.
  if (engine::AudioSource* a = _audio.get())
    if (jump_clip) a->PlayOneShot(jump_clip);
}
