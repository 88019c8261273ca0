// A small main screen for the shell's tests: the scene manager with its five icons, a scene
// driver and a food pool that stay switched off (their behaviour is not under test), a
// recording host activity, a memory store, a movable wall clock and a data folder of the
// test's own. Frames run as the headless host runs them: each moves the clock by one frame
// and then writes the screen captures asked for during it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/context.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/host/application.h"
#include "engine/host/native_host.h"
#include "engine/host/screen_capture.h"
#include "engine/host/social_share.h"
#include "engine/resources/resources.h"
#include "engine/store/memory_store.h"
#include "engine/store/store.h"
#include "engine/ui/ui_sprite.h"
#include "game/data.h"
#include "game/game_main.h"
#include "game/nimbet_manager.h"
#include "shell/links.h"
#include "shell/manager.h"
#include "shell/web_mediator.h"

namespace shell_test {

inline constexpr float kDt = 1.0f / 60;

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::path(::testing::TempDir()) /
          (std::string("shell_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "assets" / "config");
    engine::Device::SetPersistentDataPath(dir.string());
    engine::Resources::SetRoot((dir / "assets").string());
    engine::Templates::Register(WebMediator::WebMediatorPath, WebMediator::BuildTemplate);
    engine::Store::SetCurrent(std::make_shared<engine::MemoryStore>());
    host = std::make_shared<engine::RecordingNativeHost>();
    engine::NativeHost::SetCurrent(host);
    engine::Time::SetWallClock([this] { return ticks; });
  }
  void TearDown() override { world.Clear(); }

  void WriteAsset(const std::string& rel, const std::string& text) {
    std::ofstream(dir / "assets" / rel, std::ios::binary) << text;
  }

  // Builds the screen; fields of the manager are set before its creation step.
  void Build(bool debug_ads = true) {
    engine::World::BuildScope scope(world);
    engine::GameObject* pool_obj = world.CreateObject("NimbetManager");
    pool = pool_obj->AddComponent<NimbetManager>();
    pool->SetEnabled(false);
    engine::GameObject* driver_obj = world.CreateObject("GameMain");
    driver = driver_obj->AddComponent<GameMain>();
    driver->SetEnabled(false);
    driver->gm = pool->SelfRef<NimbetManager>();
    driver->touch = true;
    // The click: a short silent clip on the driver's own source.
    click_source = driver_obj->AddComponent<engine::AudioSource>();
    driver->_audio = click_source->SelfRef<engine::AudioSource>();
    driver->clip_touch =
        std::make_shared<engine::AudioClip>("click", 44100, 1, std::vector<std::int16_t>(4410, 0));
    engine::GameObject* obj = world.CreateObject("Manager");
    manager = obj->AddComponent<Manager>();
    manager->debug_ads = debug_ads;
    manager->game_main = driver->SelfRef<GameMain>();
    for (int i = 0; i < Manager::ICON_COUNT; ++i) {
      engine::GameObject* icon = world.CreateObject(Manager::ICON_NAMES[i]);
      icon->transform().localPosition = {0, 400, 0};
      world.CreateObject("Background", icon)->AddComponent<engine::UISprite>();
      manager->icons[i] = icon->SelfRef();
    }
    engine::GameObject* bg = world.CreateObject("ending_bg");
    bg->SetActive(false);
    manager->ending_bg = bg->SelfRef();
  }

  // One frame of the host: the clock moves, the world runs, the captures are written (or
  // dropped, as a host that cannot draw does).
  void Frame() {
    ticks += static_cast<std::int64_t>(kDt * engine::Time::kTicksPerSecond);
    world.RunFrame(kDt);
    if (!engine::ScreenCapture::HasPending()) return;
    if (drop_captures) {
      engine::ScreenCapture::DropPending("test");
      return;
    }
    std::vector<std::uint8_t> rgba(2 * 2 * 4, 200);
    engine::ScreenCapture::WritePending(2, 2, rgba);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  std::string Icon(int i) const {
    engine::GameObject* icon = manager->icons[i].get();
    return icon->transform()
        .Find("Background")
        ->gameObject()
        .GetComponent<engine::UISprite>()
        ->spriteName;
  }
  // The recorded host calls of that method.
  std::vector<engine::RecordingNativeHost::CallRecord> Calls(const std::string& method) const {
    std::vector<engine::RecordingNativeHost::CallRecord> out;
    for (const auto& c : host->calls())
      if (c.method == method) out.push_back(c);
    return out;
  }

  std::filesystem::path dir;
  std::int64_t ticks = engine::Time::TicksFromCivil(2026, 12, 24, 12, 0, 0);
  bool drop_captures = false;
  engine::OwnContext context;  // the test's own, as a new process has
  engine::World world;
  std::shared_ptr<engine::RecordingNativeHost> host;
  engine::LogCapture log;
  // True once when the click sounded since the last call.
  bool Clicked() {
    bool on = click_source->isPlaying() && click_source->clip() == driver->clip_touch;
    click_source->Stop();
    return on;
  }

  NimbetManager* pool = nullptr;
  engine::AudioSource* click_source = nullptr;
  GameMain* driver = nullptr;
  Manager* manager = nullptr;
};

}  // namespace shell_test
