/*
 * Helpers that let screens work with parts that may be missing, and the reset that begins a new
 * turn.
 */
#include "shell/screen_parts.h"

#include "anim/model/kf_animation.h"
#include "engine/render/camera.h"
#include "game/data.h"
#include "game/game_main.h"
#include "game/gauge.h"
#include "game/nimbet_main.h"
#include "game/nimbet_manager.h"
#include "shell/text_fit.h"
#include "shell/text_wrap.h"

namespace screen_parts {

void SetActive(engine::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}

void SetSpriteName(engine::UISprite* sprite, const std::string& name) {
  if (sprite) sprite->spriteName = name;
}

void ShowText(engine::TextMesh& text, const std::string& words) {
  // A TextWrap takes over completely: it receives the raw words, and the fitting below is skipped.
  if (auto* wrap = text.gameObject().GetComponent<TextWrap>()) {
    wrap->Set(words);
    return;
  }
  text.text = words;
  TextFit::FitOn(&text);
}

std::shared_ptr<const KfAnimation> LoadAnimation(const std::string& name) {
  return engine::Resources::Load<KfAnimation>(kAnimationDir + name);
}

std::shared_ptr<const KfAnimation> LoadAnimationIfPresent(const std::string& name) {
  return engine::Resources::LoadIfPresent<KfAnimation>(kAnimationDir + name);
}

void StartNewTurn(GameMain* game) {
  if (auto* cam = engine::Camera::main()) cam->orthographicSize = 4;
  // Must come before the gauge update, which reads Data::exp.
  Data::GameRetry();
  NimbetManager* pool = game ? game->gm.get() : nullptr;
  if (pool && pool->nimbet) {
    pool->nimbet->Stop();
    pool->nimbet->Run();
  }
  if (Gauge* gauge = game ? game->exp_gauge.get() : nullptr) {
    // Maps exp from 0..LEVEL_EXP[0] onto 0..max: if max were 200 and LEVEL_EXP[0] 50, an exp of 10
    // would set the gauge to 40.
    gauge->SetGauge((gauge->max / Data::LEVEL_EXP[0]) * Data::exp, false, true);
    gauge->SetExpText(Data::exp, Data::LEVEL_EXP[0]);
  }
}

}  // namespace screen_parts
