// The screens as the app builds them, over the game's own generated assets (build/assets): the
// templates registered, an engine context and a world of the test's own (so every table starts
// as in a new process, and the screen size and language the test sets go with the context), and
// an empty save.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "anim/bind/kfa_loader.h"
#include "app/game_session.h"
#include "app/templates/screen_templates.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/store/memory_store.h"
#include "engine/store/store.h"
#include "engine/ui/ui_atlas_loader.h"
#include "shell/web_mediator.h"

namespace screen_test {

class AppScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    engine::Resources::SetRoot(DefaultAssetRoot());
    RegisterKfaLoader();
    engine::RegisterUiAtlasLoader();
    RegisterScreenTemplates();
    engine::Templates::Register("WebMediator", WebMediator::BuildTemplate);
    engine::Store::SetCurrent(std::make_shared<engine::MemoryStore>());
  }
  void TearDown() override { world.Clear(); }
  // n world frames of 1/60 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(1.0f / 60);
  }

  engine::OwnContext context;  // the test's own, as a new process has
  engine::World world;
};

}  // namespace screen_test
