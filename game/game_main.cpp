/*
 * Links the main scene to the creature pool, the gauge and the sound. Start finds the audio
 * sources before anything plays, shows the loaded experience, and only then lets Update look for
 * touches. A touch becomes a raycast whose hit leads to a creature, which is handed to the pool.
 * The fades run as sequences over many frames, so they test the music source again after each
 * wait.
 */
#include "game/game_main.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/data.h"
#include "game/gauge.h"
#include "game/nimbet_manager.h"
#include "game/utils.h"

namespace {

constexpr float kFadeStep = 0.1f;  // seconds between volume steps

}  // namespace

void GameMain::Start() {
  _audio = engine::Ref<engine::AudioSource>(gameObject().GetComponent<engine::AudioSource>());
  if (engine::GameObject* music = bgm.get())
    bgm_audio = engine::Ref<engine::AudioSource>(music->GetComponent<engine::AudioSource>());
  PlayBGM();
  if (Gauge* gauge = exp_gauge.get()) {
    int32_t need = Data::LEVEL_EXP[Data::level];
    gauge->SetGauge(gauge->FrameFor(Data::exp, need), false, false);
    gauge->SetExpText(Data::exp, need);
  }
  if (NimbetManager* pool = gm.get()) {
    pool->Run();
    pool->FoodNimbetEnable(true);
  }
  touch = true;
  running = true;
}

void GameMain::Update() {
  // Touches stop counting as soon as an ending phase is stored, even while touch is still true.
  if (running && touch && Data::ending == Data::ENDING::NONE) TouchEvent();
}

void GameMain::TouchEvent() {
  // Pressed this frame or held: a held finger picks again on every frame.
  if (!engine::Input::GetMouseButton(0)) return;
  engine::Vector3 p = engine::Input::mousePosition();
  engine::GameObject* hit = Utils::GetRaycastObj(engine::Camera::main(), p.x, p.y);
  if (!hit || Data::level >= Data::LEVEL_MAX) return;
  // The ray hits a child of the creature, so the parent is the object to hand over, and its name
  // tells creatures from other things.
  engine::Transform* parent = hit->transform().parent();
  if (!parent || parent->gameObject().name() != "nimbet") return;
  if (NimbetManager* pool = gm.get()) pool->TouchFoodNimbet(&parent->gameObject());
}

void GameMain::PlayEffect(const std::shared_ptr<engine::AudioClip>& clip) {
  if (Data::volume_off != Data::NO) return;
  engine::AudioSource* src = _audio.get();
  if (!src) return;
  // A different clip cuts the one playing, while the same clip is left to finish, so repeated
  // calls do not restart it.
  if (src->clip() != clip) {
    src->Stop();
    src->SetClip(clip);
    src->Play();
  } else if (!src->isPlaying()) {
    src->Play();
  }
}

void GameMain::PlayMix() {
  PlayEffect(clip_mix);
}

void GameMain::PlayClick() {
  PlayEffect(clip_touch);
}

engine::Sequence GameMain::FadeIn() {
  engine::Ref<engine::AudioSource> music = bgm_audio;
  if (!music) co_return;
  music->SetVolume(0.5f);
  music->Play();
  for (float v : {0.6f, 0.7f, 0.8f, 0.9f, 1.0f}) {
    co_await engine::WaitSeconds{kFadeStep};
    if (!music) co_return;
    music->SetVolume(v);
  }
}

engine::Sequence GameMain::FadeOut() {
  engine::Ref<engine::AudioSource> music = bgm_audio;
  for (float v : {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f}) {
    if (!music) co_return;
    music->SetVolume(v);
    co_await engine::WaitSeconds{kFadeStep};
  }
  if (!music) co_return;
  music->Stop();
  music->SetVolume(1.0f);  // ready for the next start
}

void GameMain::PlayBGM() {
  if (Data::volume_off == Data::NO) StartSequence(FadeIn());
}

// Does not look at volume_off, so the music can still fade away after sound was switched off.
void GameMain::StopBGM() {
  StartSequence(FadeOut());
}

void GameMain::PauseBGM() {
  if (engine::AudioSource* music = bgm_audio.get()) music->Pause();
}

void GameMain::ReplayBGM() {
  if (engine::AudioSource* music = bgm_audio.get()) music->Play();
}
