/*
 * Mirrors the GUI labels into text objects of a private world and draws that world over the frame.
 * The world and its camera are made at the first label and kept; text i shows label i, so the pool
 * grows to the largest count seen and surplus texts are emptied, not destroyed.
 */
#include "engine/host/gui_overlay.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gui.h"
#include "engine/ui/text_mesh.h"

namespace engine {
namespace {

constexpr float kLabelPixels = 14;  // pixels per em of label text

}  // namespace

// Defined here, where World is complete, because the unique_ptr member needs that to delete it.
GuiOverlay::GuiOverlay() = default;

GuiOverlay::~GuiOverlay() = default;

void GuiOverlay::Draw(GlRenderer& renderer, int width, int height) {
  auto labels = GUI::labels();
  shown_ = 0;
  // With no labels but old texts it goes on, so that those are cleared.
  if (labels.empty() && texts_.empty()) return;
  if (!world_) {
    // A new world makes itself current when there is none; the scene's stays current.
    World* previous = World::HasCurrent() ? &World::Current() : nullptr;
    world_ = std::make_unique<World>();
    World::SetCurrent(previous);
    GameObject* cam = world_->CreateObject("GUI Camera");
    camera_ = cam->AddComponent<Camera>();
    camera_->clearFlags = CameraClearFlags::Nothing;
    camera_->depth = 1e9f;
  }
  float w = static_cast<float>(width), h = static_cast<float>(height);
  // One unit is one pixel, origin bottom-left.
  camera_->orthographicSize = h / 2;
  camera_->transform().localPosition = {w / 2, h / 2, -10};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i == texts_.size()) {
      auto* t = world_->CreateObject("label")->AddComponent<TextMesh>();
      t->characterSize = kLabelPixels;
      t->SetColor({1, 1, 1, 1});
      texts_.push_back(t);
    }
    TextMesh* t = texts_[i];
    if (t->text != labels[i].text) t->text = labels[i].text;
    // Flips y from top-left to bottom-left origin: on a 960 pixel screen, y = 20 becomes 940.
    t->transform().localPosition = {labels[i].position.x, h - labels[i].position.y, 0};
    ++shown_;
  }
  for (std::size_t i = labels.size(); i < texts_.size(); ++i)
    if (!texts_[i]->text.empty()) texts_[i]->text.clear();
  renderer.DrawOver(*world_);
}

}  // namespace engine
