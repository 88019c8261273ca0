// A scene component that measures frames per second over intervals of real time.
#pragma once

#include <string>

#include "engine/core/component.h"

class KfFpsCounter : public engine::Component {
 public:
  // Seconds between updates of fps.
  float updateInterval = 0.5f;
  // Real time (seconds since start) at which the current interval began.
  double lastInterval = 0;
  int frames = 0;
  float fps = 0;

  void Start() override;
  void Update() override;
  // Shows fps with two decimals as a debug label.
  void OnGUI() override;

  // fps formatted with two decimals ("50.00").
  std::string Label() const;
};
