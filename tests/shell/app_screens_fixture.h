// The screens as the app builds them, over the game's own generated assets (build/assets): the
// templates registered, a world of the test's own as the current one, an empty save, and every
// process-wide table as in a new process. The screen size and the language are the test's to
// set; they are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "anim/bind/kfa_loader.h"
#include "app/game_session.h"
#include "app/templates/screen_templates.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/render_settings.h"
#include "engine/resources/resources.h"
#include "engine/store/memory_store.h"
#include "engine/store/store.h"
#include "engine/ui/ui_atlas_loader.h"
#include "game/data.h"
#include "shell/book.h"
#include "shell/ending.h"
#include "shell/text_tables.h"
#include "shell/web_mediator.h"

namespace screen_test {

class AppScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    engine::Resources::Reset();
    engine::Resources::SetRoot(DefaultAssetRoot());
    RegisterKfaLoader();
    engine::RegisterUiAtlasLoader();
    engine::Templates::Reset();
    RegisterScreenTemplates();
    engine::Templates::Register("WebMediator", WebMediator::BuildTemplate);
    engine::World::SetCurrent(&world);
    engine::Store::SetCurrent(std::make_shared<engine::MemoryStore>());
    engine::Time::Reset();
    engine::RenderSettings::ambientLight = {1, 1, 1, 1};
    Data::ResetForNewProcess();
    TextTables::ResetForNewProcess();
    Ending::ResetForNewProcess();
    Book::ResetForNewProcess();
  }
  void TearDown() override {
    world.Clear();
    engine::World::SetCurrent(nullptr);
    engine::Store::SetCurrent(nullptr);
    engine::Device::SetLanguage("en");
    engine::Device::SetScreenSize(540, 960);
    engine::RenderSettings::ambientLight = {1, 1, 1, 1};
    engine::Resources::Reset();
    Data::ResetForNewProcess();
    TextTables::ResetForNewProcess();
    engine::Log::SetEchoToStderr(true);
  }
  // n world frames of 1/60 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(1.0f / 60);
  }

  engine::World world;
};

}  // namespace screen_test
