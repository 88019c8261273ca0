// Keeps a row of buttons centred across the screen: the shown ones stand side by side, step
// apart, around x = 0 at the row's height, so hiding one (a button that only some forms or
// languages offer) leaves no gap at an edge.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class CentredRow : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> items;  // left to right
  float step = 0;                                      // centre to centre
  float y = 0;

  void Start() override { Arrange(); }
  void Update() override { Arrange(); }
  // Places the shown items now.
  void Arrange();
};
