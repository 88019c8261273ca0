#include "engine/ui/ui_camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_root.h"

namespace engine {
namespace {

// The world's pointer dispatch: the button held down and the clicks queued for step 2.
struct DispatchState {
  Ref<UIButton> pressed;
  std::vector<Ref<UIButton>> clicks;
};
DispatchState& state(const World& world) {
  return world.Slot<DispatchState>();
}

bool InMask(int mask, int layer) {
  return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
}

// Usable UI cameras, the one drawn last (on top) first.
std::vector<std::pair<const UICamera*, Camera*>> UiCameras(const World& world) {
  std::vector<std::pair<const UICamera*, Camera*>> out;
  for (UICamera* u : world.FindComponents<UICamera>()) {
    Camera* c = u->camera();
    if (u->isActiveAndEnabled() && c && c->isActiveAndEnabled()) out.emplace_back(u, c);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.second->depth > b.second->depth; });
  return out;
}

}  // namespace

Camera* UICamera::camera() const {
  return gameObject().GetComponent<Camera>();
}

Camera* UICamera::FirstCamera(const World& world) {
  auto cams = UiCameras(world);
  return cams.empty() ? nullptr : cams.front().second;
}

UIButton* UICamera::pressed(const World& world) {
  return state(world).pressed.get();
}

void UICamera::Reset(World& world) {
  state(world) = DispatchState{};
}

void UICamera::QueueClick(UIButton* button) {
  if (button) state(button->world()).clicks.push_back(button->SelfRef<UIButton>());
}

UIButton* UICamera::Raycast(const World& world, Vector2 screen) {
  auto buttons = world.FindComponents<UIButton>();
  for (const auto& [ui, cam] : UiCameras(world)) {
    if (!cam->pixelRect().Contains(screen)) continue;
    Vector3 p = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    UIButton* best = nullptr;
    for (UIButton* b : buttons) {
      int layer = b->gameObject().layer();
      if (!b->usable() || !InMask(cam->cullingMask, layer) || !InMask(ui->eventReceiverMask, layer))
        continue;
      // Later buttons win ties: they were made later and draw over earlier ones.
      if (b->Contains(p) && (!best || b->drawOrder() >= best->drawOrder())) best = b;
    }
    if (best) return best;
  }
  return nullptr;
}

bool UICamera::ScreenPointOf(const UIButton& button, Vector2* out) {
  for (const auto& [ui, cam] : UiCameras(button.world())) {
    int layer = button.gameObject().layer();
    if (!InMask(cam->cullingMask, layer) || !InMask(ui->eventReceiverMask, layer)) continue;
    Vector3 s = cam->WorldToScreenPoint(button.hitWorldCenter());
    *out = {s.x, s.y};
    return true;
  }
  return false;
}

void UICamera::ProcessInput(World& world) {
  DispatchState& st = state(world);
  const ButtonState& p = Input::rawPointer();
  // Most frames have nothing for the UI: they cost no search of the scene.
  if (st.clicks.empty() && !p.down && !p.up) return;
  // The roots' scale as of now, for the hit tests below.
  for (UIRoot* root : world.FindComponents<UIRoot>())
    if (root->isActiveAndEnabled()) root->UpdateScale();
  // A handler may queue more clicks; those wait for the next frame.
  std::vector<Ref<UIButton>> clicks;
  clicks.swap(st.clicks);
  for (const Ref<UIButton>& b : clicks)
    if (UIButton* button = b.get()) button->Click();

  Vector2 pos{Input::mousePosition().x, Input::mousePosition().y};
  if (p.down) {
    st.pressed = nullptr;
    if (UIButton* b = Raycast(world, pos)) {
      st.pressed = b->SelfRef<UIButton>();
      Input::TakePointer();
    }
  }
  if (p.up) {
    UIButton* b = st.pressed.get();
    st.pressed = nullptr;
    if (b && Raycast(world, pos) == b) b->Click();
  }
}

}  // namespace engine
