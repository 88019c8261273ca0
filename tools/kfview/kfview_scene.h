// kfview's scene: one sprite playing an asset under a camera fitted to every frame of it, the
// viewer's keys, and (in a window) a line of text with the frame number, direction and speed.
#pragma once

#include <memory>
#include <string>

#include "anim/model/kf_animation.h"
#include "anim/player/kf_sprite.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/math/color.h"
#include "engine/render/camera.h"
#include "engine/ui/text_mesh.h"

// Keys: space pauses and resumes, left and right step one frame (pausing), H and V flip,
// D cycles the play direction, + and - change the speed by 0.25, Escape quits.
class KfViewControls : public engine::Component {
 public:
  engine::Ref<KfSprite> sprite;
  engine::Ref<engine::TextMesh> status;  // may be absent (screenshots)
  engine::Ref<engine::Camera> overlay;   // the status line's camera

  void Update() override;
  // The status line for the sprite's state: "frame 12 / 59  Forward  x1.00".
  static std::string StatusText(const KfSprite& s);
};

struct KfViewScene {
  KfSprite* sprite = nullptr;
  engine::Camera* camera = nullptr;
  KfViewControls* controls = nullptr;
};

// Builds the scene in the world for the asset. The camera shows the box around the sprite's
// mesh over all its frames, with a margin, on the background colour. with_status adds the
// status line (a window); screenshots go without.
KfViewScene BuildKfViewScene(engine::World& world, std::shared_ptr<const KfAnimation> asset,
                             engine::Color background, bool with_status);

// Keeps the fitted camera's view when the screen's aspect changes (a resized window).
void FitCamera(engine::Camera& camera, const engine::Bounds& box);
