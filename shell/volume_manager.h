// A volume control placeholder of the scene: its operation does nothing (the book's sound
// switch goes through Data::ChangeVolume).
#pragma once

#include "engine/core/component.h"

class VolumeManager : public engine::Component {
 public:
  void ChangeVolume() {}
};
