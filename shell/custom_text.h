// Forces the drawing order of a text mesh (or any renderer) on its object.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/renderer.h"

class CustomText : public engine::Component {
 public:
  int sortingOrder = 0;
  engine::Ref<engine::Renderer> renderer;  // the renderer of the text; the object's own when unset

  void Start() override { Apply(); }
  void Update() override { Apply(); }

 private:
  void Apply();
};
