#include "app/templates/screen_widgets.h"

#include <algorithm>

#include "anim/player/kf_sprite.h"
#include "app/templates/dialog_kit.h"
#include "app/templates/face_fallback.h"
#include "engine/core/device.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_sprite.h"
#include "shell/text_fit.h"

namespace screen_widgets {

namespace {
constexpr engine::Color kPlate{0.98f, 0.74f, 0.36f, 1};
// Taken off the whole width and height, so 5 a side: a 202x72 plate gives its label 192x62.
constexpr float kLabelMargin = 10;
}  // namespace

// The text starts empty and the caller fills it in later. The box therefore goes into a TextFit,
// with em as the full size, instead of being applied here.
engine::TextMesh* AddBoxText(engine::World& w, engine::GameObject& parent, const std::string& name,
                             engine::Vector2 pos, engine::Vector2 box, float em, int order,
                             engine::TextAnchor anchor, engine::TextAlignment align,
                             engine::Color color) {
  engine::TextMesh* t = dialog_kit::AddText(w, parent, name, {pos.x, pos.y, 0}, "", em, order);
  t->anchor = anchor;
  t->alignment = align;
  t->SetColor(color);
  auto* fit = t->gameObject().AddComponent<TextFit>();
  fit->maxWidth = box.x;
  fit->maxHeight = box.y;
  fit->designSize = em;
  return t;
}

KfSprite* AddAnimSprite(engine::World& w, engine::GameObject& parent, const std::string& name,
                        engine::Vector2 pos, int order, bool play_at_start) {
  engine::GameObject* obj = dialog_kit::UiObject(w, name, &parent, {pos.x, pos.y, 0});
  obj->AddComponent<engine::MeshFilter>();
  obj->AddComponent<engine::MeshRenderer>()->sortingOrder = order;
  auto* s = obj->AddComponent<KfSprite>();
  s->PlayAtStart = play_at_start;
  return s;
}

// Uses three sorting orders from order upwards: plate, label, then face on top. The name serves
// both as the object's name and as the one given to the face's art.
engine::GameObject* AddIconButton(engine::World& w, engine::GameObject& parent,
                                  const std::string& name, engine::Vector2 pos,
                                  engine::Vector2 size, int order, const std::string& label,
                                  std::function<void()> on_click) {
  engine::GameObject* obj = dialog_kit::UiObject(w, name, &parent, {pos.x, pos.y, 0});
  engine::GameObject* bg = dialog_kit::UiObject(w, "Background", obj);
  engine::UISprite* face = dialog_kit::AddArt(*bg, name, size, order + 2);
  auto* button = obj->AddComponent<engine::UIButton>();
  button->hitSize = size;
  button->onClick = std::move(on_click);
  // A plate with the label stands in while the atlas lacks the face's sprite.
  engine::GameObject* stand_in = dialog_kit::UiObject(w, "stand_in", obj);
  auto* plate = stand_in->AddComponent<engine::UISprite>();
  plate->atlas = dialog_kit::SolidAtlas();
  plate->spriteName = "solid";
  plate->width = size.x;
  plate->height = size.y;
  plate->color = kPlate;
  plate->sortingOrder = order;
  dialog_kit::AddText(w, *stand_in, "label", {}, label, 26, order + 1);
  // Its labels list stays empty, so FaceFallback only shows or hides the plate and never rewrites
  // the label.
  auto* fallback = obj->AddComponent<FaceFallback>();
  fallback->face = face->SelfRef<engine::UISprite>();
  fallback->stand_in = stand_in->SelfRef();
  FitStandInLabel(*obj, size);
  return obj;
}

// Scales the height to a width of 540: 1080x2400 gives 540 * 2400 / 1080 = 1200, while 1536x2048
// gives 720 and is raised to 960. The lower bound of 1 keeps a zero screen size from dividing by
// zero.
float VirtualHeight() {
  const float sw = static_cast<float>(std::max(1, engine::Device::screenWidth()));
  const float sh = static_cast<float>(std::max(1, engine::Device::screenHeight()));
  return std::max(dialog_kit::kDesignHeight, dialog_kit::kDesignWidth * sh / sw);
}

void FitStandInLabel(engine::GameObject& button, engine::Vector2 size) {
  engine::Transform* label = button.transform().Find("stand_in/label");
  if (!label) return;
  auto* text = label->gameObject().GetComponent<engine::TextMesh>();
  if (!text) return;
  auto* fit = label->gameObject().AddComponent<TextFit>();
  fit->maxWidth = size.x - kLabelMargin;
  fit->maxHeight = size.y - kLabelMargin;
  // The label's current character size becomes its full size, so it must be set before this call.
  fit->designSize = text->characterSize;
  fit->Fit();
}

}  // namespace screen_widgets
