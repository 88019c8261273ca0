/*
 * Counts Update calls against the real-time clock and turns them into an average rate once per
 * interval, which OnGUI draws as text.
 */
#include "anim/bind/kf_fps_counter.h"

#include <cstdio>

#include "engine/core/time.h"
#include "engine/render/gui.h"

void KfFpsCounter::Start() {
  frames = 0;
  lastInterval = engine::Time::realtimeSinceStartup();
}

void KfFpsCounter::Update() {
  ++frames;
  const double now = engine::Time::realtimeSinceStartup();
  if (now > lastInterval + static_cast<double>(updateInterval)) {
    // Divides by the time that really passed, not by updateInterval: 26 frames in 0.52 s give 50.
    fps = static_cast<float>(frames / (now - lastInterval));
    frames = 0;
    lastInterval = now;
  }
}

void KfFpsCounter::OnGUI() {
  engine::GUI::Label(engine::Rect(8, 8, 120, 24), Label());
}

std::string KfFpsCounter::Label() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(fps));
  return buf;
}
