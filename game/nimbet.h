// One creature on the field: it stands in one of three idle poses, wanders to random points
// of the walking area, is thrown back when the main creature attacks it and lies down until
// it is absorbed or gets up. It rescales itself by depth every frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "game/data.h"
#include "game/nimbet_kf_data.h"

class NimbetManager;

class Nimbet : public NimbetKfData {
 public:
  // Behaviour state. Foods use NONE, STAY, WALK, DAMAGE and DOWN; the main creature the rest.
  enum class STATE : int32_t {
    NONE = 0,
    STAY = 1,
    WALK = 2,
    ATTACK = 3,
    DAMAGE = 4,
    MIX = 5,
    DOWN = 6,
    LEVEL_UP = 7,
    ENDING = 8,
    MAX = 9,
  };

  // Per-level tables, indexed by level. Speeds in world units per second before the 0.5
  // factor of walking; stop times in seconds.
  static constexpr std::array<int32_t, Data::LEVEL_MAX> WALK_SPEED = {2, 4, 6, 3, 4, 2, 3,
                                                                      4, 4, 3, 2, 2, 2};
  static constexpr std::array<float, Data::LEVEL_MAX> ATTACK_STOP_TIME = {
      0.2f, 0.2f, 0.2f, 0.4f, 0.5f, 0.2f, 0.2f, 0.3f, 0.3f, 0.2f, 0.2f, 0.2f, 0.2f};
  static constexpr std::array<float, Data::LEVEL_MAX> MIX_STOP_TIME = {
      0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 1.0f, 1.0f, 0.6f, 0.5f, 0.5f};
  static constexpr std::array<float, Data::LEVEL_MAX> DAMAGE_STOP_TIME = {
      0, 0, 0, 0, 0, 0, 0, 0.3f, 0.5f, 0.6f, 0, 0, 0};
  // Whole seconds; levels 0-10 only.
  static constexpr std::array<int32_t, Data::LEVEL_NORMAL_MAX> LEVELUP_STOP_TIME = {
      4, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4};

  // The food pool: area markers, Down, the main creature. Set in the scene.
  engine::Ref<NimbetManager> gm;
  // Depth reference point. Set in the scene.
  engine::Ref<engine::GameObject> pos_base;
  // The creature's own sound source, taken from its object by Run.
  engine::Ref<engine::AudioSource> _audio;
  // May be absent.
  std::shared_ptr<engine::AudioClip> clip_attack, clip_pull;
  STATE state = STATE::NONE;
  // Point the creature moves to.
  engine::Vector3 target;
  // The per-frame step acts only while set.
  bool running = false;

  // Creation step: finds sprite and pick box, then Stop.
  void Awake() override;
  void Update() override;
  // Absorb approach and attack chase of the main creature; nothing here.
  virtual void OnMix() {}
  virtual void OnAttack() {}

  // Running, visible and pickable, standing in an idle pose.
  virtual void Run();
  // Not running, hidden, not pickable; state STAY.
  void Stop();
  // A random idle pose, looping; state STAY.
  void SetStayPause();
  // Starts walking to a new random point of the area (nothing while not running).
  void ChangeTarget();
  // A random point of the area at most 6 units above or below, anywhere across.
  engine::Vector3 GetNextTarget() const;
  // Faces the point: right when it is to the right, left when to the left.
  void ChangeDir(float t_x, float t_y, float t_z);
  void ChangeDir(engine::Vector3 t) { ChangeDir(t.x, t.y, t.z); }
  // Depth of the current y: (y - pos_base.y) * 0.1 + pos_base.z.
  float GetZ() const;
  // Thrown away from the main creature and upward, never out of the walking area (nothing
  // when already thrown).
  void Damage();
  // Lies down at the end of the throw and tells the pool.
  void SetDown();
  // The attack sound, unless a sound is still in the first third of its clip. Sound on only.
  void PlayAttack();
  // The pull sound. Sound on only.
  void PlayPull();

  // The creature's world position.
  engine::Vector3 Position() const;
  void SetPosition(engine::Vector3 p);

 protected:
  // Depth of a height: (y - pos_base.y) * 0.1 + pos_base.z.
  float ZAt(float y) const;
  // The point moved to the nearest point of the walking area (x and y; z unchanged).
  engine::Vector3 ClampToArea(engine::Vector3 p) const;
  // Moves toward target by at most step, with the depth following y.
  void MoveToTarget(float step);
  // Whether the creature is within d of target.
  bool Near(float d) const;
  void Standing();
  void Walking();
  void KnockBack();
  void SetRendererEnabled(bool on);
};
