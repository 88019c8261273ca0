// The main creature: chases the foods the player taps, knocks a standing one down, jumps
// onto a fallen one and absorbs it, plays the transformation on a level-up and takes the
// ending poses. Taps in a row are served in order through a queue of foods.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"
#include "engine/math/color.h"
#include "game/data.h"
#include "game/nimbet.h"

class NimbetMain : public Nimbet {
 public:
  // Chase and approach speed, world units per second.
  static constexpr float CHASE_SPEED = 20;

  // The food it is heading for or dealing with; may be absent.
  engine::Ref<Nimbet> current_food;
  // Foods still to deal with, from slot 0 without gaps; the first empty slot ends it.
  std::array<engine::Ref<Nimbet>, Data::NIMBET_FOOD_MAX> next_food;
  // The background, with the field's light (FieldLight) that dims the scene during a
  // transformation. Set in the scene.
  engine::Ref<engine::GameObject> back;
  // Where the creature stands in the ending poses. Set in the scene.
  engine::Ref<engine::GameObject> ending_pos;
  // A copy of "se/jump"; may be absent.
  std::shared_ptr<engine::AudioClip> jump_clip;

  // Creation step: marks itself main, loads the jump sound and both sets, then Stop.
  void Awake() override;
  // Takes the saved level and its set, then runs as any creature.
  void Run() override;

  // Tap on a food on the field: false when refused.
  bool Attack(Nimbet* food);
  // Tap on a fallen food: false when refused. The same food may be queued repeatedly.
  bool Mix(Nimbet* food);
  void OnAttack() override;
  void OnMix() override;

  // False when the food is in the queue.
  bool CheckAttackFood(const Nimbet* food) const;
  // Takes the food as current, refreshes the target, or queues it (see the source).
  bool SetAttackFood(Nimbet* food);
  // The queue moves forward: slot 0 becomes the current food.
  void SetNextAttackFood();
  // No current food, an empty queue.
  void ClearNextAttackFood();
  // Every queued entry of the food with this _id leaves the queue; the first in line, if
  // any, becomes the current food.
  void RemoveNextAttackFood(int32_t id);
  // Starts the attack sequence on the current food.
  void DoAttack();
  // Absorbs the food when it lies down, else moves on to the next in line.
  void DoMix(Nimbet* food);
  // Starts the transformation unless one runs.
  void LevelUp();
  // Ending pose n (1 plays once, 2 and 3 loop) at the ending point.
  void Ending(int32_t n);
  // The jump sound once over what plays, whatever the sound setting.
  void JumpSe();

  // Entries in the queue (up to the first empty slot).
  int32_t QueueLength() const;

 private:
  engine::Sequence AttackSequence(engine::Ref<Nimbet> f);
  engine::Sequence MixSequence(engine::Ref<Nimbet> f);
  engine::Sequence LevelUpSequence();
  // The field's light fades to v over the 0.2 s until the next change.
  void FadeBackLight(float v);
  // Moves toward target at the chase speed; true when within 1 unit.
  bool Chase();
};
