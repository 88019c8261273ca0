/*
 * Checks three small helpers: a log line stamped with the wall clock's milliseconds, a ray cast
 * from a screen point, and a colour with its alpha replaced. The first test swaps in a fake clock
 * and captures the log, the second builds a small world with a camera and two boxes, and the third
 * is a plain value check.
 */
#include "game/utils.h"

#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"

namespace {

TEST(Utils, LogAppendsTheMillisecondPartOfTheWallClock) {
  struct Case {
    int64_t ticks;
    const char* line;
  };
  const int64_t day = engine::Time::TicksFromCivil(2024, 5, 6, 7, 8, 9);
  // Whole seconds drop out of the stamp: a second and 250 ms past the start prints t:250, not
  // t:1250. The number is not padded, so 7 ms prints t:7.
  const Case cases[] = {
      {day, "tap t:0"},
      {day + 7 * engine::Time::kTicksPerMillisecond, "tap t:7"},
      {day + 999 * engine::Time::kTicksPerMillisecond + 9999, "tap t:999"},  // not rounded up
      {day + engine::Time::kTicksPerSecond + 250 * engine::Time::kTicksPerMillisecond, "tap t:250"},
  };
  for (const Case& c : cases) {
    // The clock reads the loop's case by reference, so it must be taken out again before the table
    // goes out of scope.
    engine::Time::SetWallClock([&] { return c.ticks; });
    engine::LogCapture log;
    Utils::Log("tap");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, c.line);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Plain);
  }
  engine::Time::SetWallClock(nullptr);
}

TEST(Utils, RaycastPicksTheNearestColliderAndSkipsTheIgnoredLayer) {
  engine::OwnContext context;  // the test's own, as a new process has
  engine::World world;
  engine::GameObject* cam_obj = world.CreateObject("Main Camera");
  cam_obj->transform().localPosition = {0, 0, -10};
  auto* cam = cam_obj->AddComponent<engine::Camera>();
  cam->orthographicSize = 4;
  engine::GameObject* far = world.CreateObject("far");
  far->transform().localPosition = {0, 0, 1};
  far->AddComponent<engine::BoxCollider>();
  engine::GameObject* near = world.CreateObject("near");
  near->transform().localPosition = {0, 0, -1};
  near->AddComponent<engine::BoxCollider>();
  // Both boxes lie on the ray through this point. The camera is at z = -10, so the box at z = -1
  // is met before the one at z = 1, until its layer hides it.
  const float cx = 270, cy = 480;  // the centre of the screen
  EXPECT_EQ(Utils::GetRaycastObj(cam, cx, cy), near);
  near->SetLayer(engine::GameObject::kIgnoreRaycastLayer);
  EXPECT_EQ(Utils::GetRaycastObj(cam, cx, cy), far);
  EXPECT_EQ(Utils::GetRaycastObj(cam, 10, 10), nullptr);  // a miss
  EXPECT_EQ(Utils::GetRaycastObj(nullptr, cx, cy), nullptr);
}

TEST(Utils, AlphaKeepsTheColour) {
  EXPECT_EQ(Utils::Alpha({0.1f, 0.2f, 0.3f, 1}, 0.5f), (engine::Color{0.1f, 0.2f, 0.3f, 0.5f}));
}

}  // namespace
