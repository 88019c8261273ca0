// Stands a plate with a label in for a button face (or an image) whose sprite the atlas
// lacks, and hides it again once the sprite is there (the face's name may change after the
// screen opens). With labels, the label follows the face's sprite name: the text of the first
// entry whose name the sprite name starts with.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_sprite.h"

class FaceFallback : public engine::Component {
 public:
  engine::Ref<engine::UISprite> face;
  engine::Ref<engine::GameObject> stand_in;  // plate and label
  engine::Ref<engine::TextMesh> label;
  std::vector<std::pair<std::string, std::string>> labels;  // sprite name start, text

  void Start() override { Apply(); }
  void Update() override { Apply(); }

 private:
  void Apply();
  std::string labelled_for_;
};
