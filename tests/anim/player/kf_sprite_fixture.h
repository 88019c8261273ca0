// A world with sprites in it, stepped by hand with a chosen frame time.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "anim/player/kf_sprite.h"
#include "engine/core/context.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/play_mode.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/anim/player/kf_anim_builder.h"

namespace kf_test {

class SpriteTest : public ::testing::Test {
 protected:
  void TearDown() override { world_.Clear(); }

  // A new sprite object (mesh holder, renderer, sprite) playing anim.
  KfSprite* MakeSprite(std::shared_ptr<const KfAnimation> anim, const std::string& name = "s") {
    engine::GameObject* obj = KfSprite::CreateSceneObject(name);
    KfSprite* s = obj->GetComponent<KfSprite>();
    s->SetAnimation(std::move(anim));
    return s;
  }

  // One playback step with a frame time of dt seconds.
  static void Step(KfSprite& s, float dt) {
    engine::Time::BeginFrame(dt);
    s.UpdateAlways();
  }

  engine::OwnContext context_;  // the test's own, as a new process has
  engine::World world_;
};

// A root and one shown 16 x 16 part, fps frames per second, frames 0..endFrame.
inline std::shared_ptr<KfAnimation> OnePart(int32_t fps, int32_t endFrame,
                                            const std::string& name = "one") {
  AnimBuilder b(fps, endFrame, name);
  b.AddPart("body", KfPartType::Normal, 0);
  return b.Build();
}

}  // namespace kf_test
