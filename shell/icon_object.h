// Marks an icon of the main screen with the camera that shows it; it has no behaviour.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"

class IconObject : public engine::Component {
 public:
  engine::Ref<engine::Camera> camera;
};
