/*
 * Replaces the realtime source to check the timer's milliseconds: 2.0 s to 2.0125 s is 12.5, and
 * to 2.25 s is 250.
 */
#include "anim/model/kf_timer.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {

TEST(KfTimer, MeasuresRealTimeInMilliseconds) {
  double now = 2.0;
  engine::Time::SetRealtimeSource([&] { return now; });
  KfTimer::StartTimer();
  now = 2.0125;
  EXPECT_NEAR(KfTimer::ElapsedTime(), 12.5f, 0.01f);
  engine::LogCapture log;
  now = 2.25;
  KfTimer::EndTimer("load");
  EXPECT_EQ(log.Count("load: 250.0000msec", engine::LogLevel::Plain), 1);
  // The source refers to the local now, so it is removed before that variable dies.
  engine::Time::SetRealtimeSource({});
}

}  // namespace
