// The main scene driver: starts the main screen, turns touches into picks of food creatures,
// plays the field's two sound effects on one source and fades the music in and out.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

class ExpPopup;
class Gauge;
class ManagerLink;
class NimbetManager;

class GameMain : public engine::Component {
 public:
  bool running = false;
  engine::Ref<NimbetManager> gm;
  engine::Ref<ManagerLink> m;
  std::shared_ptr<engine::AudioClip> clip_mix, clip_touch;  // absorb sound, click sound
  engine::Ref<engine::AudioSource> _audio;                  // shared by both effects
  engine::Ref<engine::GameObject> bgm;
  engine::Ref<engine::AudioSource> bgm_audio;  // looping music set in the scene
  engine::Ref<Gauge> exp_gauge;
  // Shows what an absorption gave where it happened; may be absent. Set in the scene.
  engine::Ref<ExpPopup> exp_popup;
  bool touch = false;  // touches on the field are accepted

  void Start() override;
  void Update() override;

  // Picks a food under the primary pointer (pressed or held) and hands it to the pool.
  void TouchEvent();
  void PlayMix();
  void PlayClick();
  // Fades the music in over 0.5 s (only when sound is on).
  void PlayBGM();
  // Fades the music out over 0.9 s, then stops it.
  void StopBGM();
  void PauseBGM();
  void ReplayBGM();

 private:
  void PlayEffect(const std::shared_ptr<engine::AudioClip>& clip);
  engine::Sequence FadeIn();
  engine::Sequence FadeOut();
};
