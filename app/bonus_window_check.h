// Scene binding of the bonus window: asks the food pool once a second whether the window
// opens or closes (the pool decides by the wall clock).
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

class NimbetManager;

class BonusWindowCheck : public engine::Component {
 public:
  static constexpr float kIntervalSeconds = 1.0f;
  engine::Ref<NimbetManager> pool;

  void Start() override;

 private:
  engine::Sequence CheckLoop();
};
