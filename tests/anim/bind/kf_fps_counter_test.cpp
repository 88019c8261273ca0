/*
 * Drives the counter by hand against a fake clock to check when the rate refreshes, then checks
 * the label it draws in the GUI pass.
 */
#include "anim/bind/kf_fps_counter.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/render/gui.h"

namespace {

TEST(KfFpsCounter, UpdatesAfterEachIntervalOfRealTime) {
  double now = 0;
  engine::Time::SetRealtimeSource([&] { return now; });
  KfFpsCounter c;
  c.Start();
  int updatedAt = -1;
  for (int k = 1; k <= 26 && updatedAt < 0; ++k) {
    now = k * 0.02;
    c.Update();
    if (c.fps != 0) updatedAt = k;
  }
  // 0.50 s is not past the interval; 0.52 s is.
  EXPECT_EQ(updatedAt, 26);
  // 26 updates over 0.52 s make 50 frames per second.
  EXPECT_NEAR(c.fps, 50.0f, 1e-3f);
  EXPECT_EQ(c.Label(), "50.00");
  EXPECT_EQ(c.frames, 0);
  EXPECT_DOUBLE_EQ(c.lastInterval, 0.52);
  // The source captures the local now, so it must not outlive this test.
  engine::Time::SetRealtimeSource({});
}

TEST(KfFpsCounter, ShowsItsLabelInTheGuiPass) {
  engine::GUI::BeginFrame();
  KfFpsCounter c;
  c.fps = 59.996f;
  c.OnGUI();
  ASSERT_EQ(engine::GUI::labels().size(), 1u);
  EXPECT_EQ(engine::GUI::labels()[0].text, "60.00");
  engine::GUI::BeginFrame();
}

}  // namespace
