/*
 * Builds dialog pieces as small trees of objects on the UI layer. UiObject is the base of the
 * public builders: it hangs each new object under its parent or under a UI root, and widgets are
 * then added to it. Plates, panels and shades draw from white atlases generated in code and tinted
 * by the sprite's colour, while art comes from the game's atlas. The generated atlases are shared
 * through weak pointers in the engine context, so they last only as long as something else holds
 * them. Layering rests on sorting orders: a builder given an order may also use the next few above
 * it.
 */
#include "app/templates/dialog_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "app/main_scene.h"
#include "app/templates/face_fallback.h"
#include "engine/core/context.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_root.h"
#include "game/data.h"
#include "shell/custom_text.h"
#include "shell/ui_root_scale.h"

namespace dialog_kit {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

constexpr float kShadeSize = 8000;  // covers any screen the root can show
constexpr engine::Color kShade{0, 0, 0, 0.45f};
constexpr engine::Color kShadow{0, 0, 0, 0.25f};
constexpr engine::Color kBorder{0.62f, 0.48f, 0.34f, 1};
constexpr engine::Color kFill{0.99f, 0.96f, 0.89f, 1};
constexpr engine::Color kPlate{0.98f, 0.74f, 0.36f, 1};
constexpr float kBorderWidth = 5;
// Right and down, since y points up.
constexpr Vector2 kShadowOffset{6, -8};

// The camera's culling mask and its event mask name the same layer, so a widget on another layer
// would be neither drawn nor touched through this camera.
GameObject* MakeUiRoot(engine::World& w) {
  GameObject* root = w.CreateObject("UI Root");
  root->SetLayer(main_scene::kUiLayer);
  auto* ui = root->AddComponent<engine::UIRoot>();
  ui->scalingStyle = engine::UIRoot::Scaling::FixedSize;
  ui->manualHeight = static_cast<int>(kDesignHeight);
  auto* fit = root->AddComponent<UIRootScale>();
  fit->manualWidth = static_cast<int>(kDesignWidth);
  fit->manualHeight = static_cast<int>(kDesignHeight);
  GameObject* cam_obj = w.CreateObject("UICamera", root);
  cam_obj->SetLayer(main_scene::kUiLayer);
  auto* cam = cam_obj->AddComponent<engine::Camera>();
  cam->orthographicSize = 1;
  cam->depth = 1;
  // Clears depth but not colour, so the picture already drawn by cameras of lower depth stays
  // behind the dialogs.
  cam->clearFlags = engine::CameraClearFlags::Depth;
  cam->cullingMask = 1 << main_scene::kUiLayer;
  // The root's scale brings the camera within a hair of the widgets: clip planes on both
  // sides keep them in view.
  cam->nearClipPlane = -100;
  cam->farClipPlane = 100;
  cam_obj->AddComponent<engine::UICamera>()->eventReceiverMask = 1 << main_scene::kUiLayer;
  // Local to the root, so the root's scale shrinks this distance along with everything else.
  cam_obj->transform().localPosition = {0, 0, -10};
  return root;
}

// Inactive roots are passed over, so a world whose roots are all hidden gets a new one. Later
// calls find that one while it stays active.
GameObject* FindUiRoot(engine::World& w) {
  for (engine::UIRoot* r : w.FindComponents<engine::UIRoot>())
    if (r->gameObject().activeInHierarchy()) return &r->gameObject();
  return MakeUiRoot(w);
}

engine::UISprite* Solid(GameObject& obj, Vector2 size, engine::Color color, int order) {
  auto* s = obj.AddComponent<engine::UISprite>();
  s->atlas = SolidAtlas();
  s->spriteName = "solid";
  s->width = size.x;
  s->height = size.y;
  s->color = color;
  s->sortingOrder = order;
  return s;
}

constexpr float kCornerRadius = 16;

// A white rounded rectangle of that size in texels (one texel per virtual pixel), its edge
// smoothed over one texel; one atlas per size, kept while a panel uses it.
// The atlases made so far, kept in the engine context (each game draws its own).
struct AtlasCache {
  // Keyed by width, then height. An expired entry stays in the map and is refilled in place by the
  // next request for that size.
  std::map<std::pair<int, int>, std::weak_ptr<engine::UIAtlas>> rounded;
  std::weak_ptr<engine::UIAtlas> solid;
};

AtlasCache& Cache() {
  return engine::Context::Current().Slot<AtlasCache>();
}

std::shared_ptr<engine::UIAtlas> RoundedAtlas(int width, int height) {
  auto& cache = Cache().rounded;
  auto& slot = cache[{width, height}];
  if (auto a = slot.lock()) return a;
  auto tex = std::make_shared<engine::Texture>("rounded", width, height);
  // The radius is capped at half the shorter side so that opposite corners never overlap: a 40x20
  // plate gets 10, not 16.
  const float r = std::min(kCornerRadius, 0.5f * static_cast<float>(std::min(width, height)));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Distance outside the rounded outline, from the texel's centre.
      float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // How far the texel lies past the nearest corner circle's centre on this axis, and 0 in the
      // band between the centres. With r = 16, a texel at x = 0 halfway up has dx = 15.5 and dy =
      // 0, so outside is -0.5 and it is fully opaque. The one at (0, 0) has 15.5 on both axes,
      // about 5.9 outside, and is clear.
      float dx = std::max({r - px, px - (static_cast<float>(width) - r), 0.0f});
      float dy = std::max({r - py, py - (static_cast<float>(height) - r), 0.0f});
      float outside = std::sqrt(dx * dx + dy * dy) - r;
      float cover = std::clamp(0.5f - outside, 0.0f, 1.0f);
      std::uint8_t* t = &tex->pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      // Clear texels are white too, so filtering across the edge blends in no dark fringe.
      t[0] = t[1] = t[2] = 255;
      t[3] = static_cast<std::uint8_t>(std::lround(cover * 255));
    }
  tex->MarkChanged();
  auto atlas = std::make_shared<engine::UIAtlas>("rounded", tex);
  atlas->AddSprite("rounded",
                   engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
  // The cache holds only a weak pointer, so the caller must keep the returned one or the atlas is
  // freed.
  slot = atlas;
  return atlas;
}

engine::UISprite* Rounded(GameObject& obj, Vector2 size, engine::Color color, int order) {
  engine::UISprite* s = Solid(obj, size, color, order);
  // The texture is rounded to whole texels while the widget keeps its exact size. Atlas and sprite
  // name must be replaced together, as Solid has set both for the plain square.
  s->atlas =
      RoundedAtlas(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
  s->spriteName = "rounded";
  return s;
}

}  // namespace

std::shared_ptr<engine::UIAtlas> UiAtlas() {
  return engine::Resources::Load<engine::UIAtlas>(main_scene::kAtlas);
}

std::shared_ptr<engine::UIAtlas> SolidAtlas() {
  std::weak_ptr<engine::UIAtlas>& cache = Cache().solid;
  if (auto a = cache.lock()) return a;
  constexpr int kSide = 4;
  auto tex = std::make_shared<engine::Texture>("solid", kSide, kSide);
  std::fill(tex->pixels.begin(), tex->pixels.end(), std::uint8_t{255});
  tex->MarkChanged();
  auto atlas = std::make_shared<engine::UIAtlas>("solid", tex);
  // The middle texels only, so filtering never reaches the edge.
  atlas->AddSprite("solid", engine::Rect(1, 1, 2, 2));
  cache = atlas;
  return atlas;
}

// The position is relative to the parent, or to the root when parent is null.
GameObject* UiObject(engine::World& w, const std::string& name, GameObject* parent, Vector3 pos) {
  GameObject* p = parent ? parent : FindUiRoot(w);
  GameObject* obj = w.CreateObject(name, p);
  obj->SetLayer(main_scene::kUiLayer);
  obj->transform().localPosition = pos;
  return obj;
}

// The shade uses order itself and AddPanel starts one above, so both can be given the same order.
void AddShade(engine::World& w, GameObject& parent, int order) {
  GameObject* shade = UiObject(w, "shade", &parent);
  Solid(*shade, {kShadeSize, kShadeSize}, kShade, order);
  // A button without a handler: it takes the touch, so nothing beneath the dialog sees it.
  shade->AddComponent<engine::UIButton>()->hitSize = {kShadeSize, kShadeSize};
}

// The fill sits on obj itself, with shadow and border as its children; the sorting orders, not the
// tree, put the fill on top. Contents need order + 4 or more. The border adds 5 on each side, so a
// 460x400 panel covers 470x410.
engine::UISprite* AddPanel(engine::World& w, GameObject& obj, Vector2 size, int order) {
  GameObject* shadow = UiObject(w, "shadow", &obj, {kShadowOffset.x, kShadowOffset.y, 0});
  Rounded(*shadow, {size.x + 2 * kBorderWidth, size.y + 2 * kBorderWidth}, kShadow, order + 1);
  GameObject* border = UiObject(w, "border", &obj);
  Rounded(*border, {size.x + 2 * kBorderWidth, size.y + 2 * kBorderWidth}, kBorder, order + 2);
  return Rounded(obj, size, kFill, order + 3);
}

// Does not check that the atlas or sprite exists; AddButton and AddImage pair it with a
// FaceFallback for that.
engine::UISprite* AddArt(GameObject& obj, const std::string& sprite, Vector2 size, int order) {
  auto* s = obj.AddComponent<engine::UISprite>();
  s->atlas = UiAtlas();
  s->spriteName = sprite;
  s->width = size.x;
  s->height = size.y;
  s->sortingOrder = order;
  return s;
}

// The name serves as both object name and sprite name. From the bottom up, plate, label and art
// take order to order + 2. The art is handed out through face, which may be null, so the caller
// can restyle it later.
engine::UIButton* AddButton(engine::World& w, GameObject& parent, const std::string& name,
                            Vector3 pos, Vector2 size, int order, const std::string& label,
                            std::function<void()> on_click, engine::UISprite** face) {
  GameObject* obj = UiObject(w, name, &parent, pos);
  engine::UISprite* art = AddArt(*obj, name, size, order + 2);
  auto* button = obj->AddComponent<engine::UIButton>();
  button->hitSize = size;
  button->onClick = std::move(on_click);
  GameObject* stand_in = UiObject(w, "stand_in", obj);
  Rounded(*stand_in, size, kPlate, order);
  AddText(w, *stand_in, "label", {}, label, 28, order + 1);
  auto* fallback = obj->AddComponent<FaceFallback>();
  fallback->face = art->SelfRef<engine::UISprite>();
  fallback->stand_in = stand_in->SelfRef();
  if (face) *face = art;
  return button;
}

// Sprite name and label both start empty: the caller names the sprite through the returned widget,
// and FaceFallback picks the label's text from labels.
engine::UISprite* AddImage(engine::World& w, GameObject& parent, const std::string& name,
                           Vector3 pos, Vector2 size, int order,
                           std::vector<std::pair<std::string, std::string>> labels) {
  GameObject* obj = UiObject(w, name, &parent, pos);
  engine::UISprite* art = AddArt(*obj, "", size, order + 2);
  GameObject* stand_in = UiObject(w, "stand_in", obj);
  engine::TextMesh* text = AddText(w, *stand_in, "label", {}, "", 30, order + 1);
  auto* fallback = obj->AddComponent<FaceFallback>();
  fallback->face = art->SelfRef<engine::UISprite>();
  fallback->stand_in = stand_in->SelfRef();
  fallback->label = text->SelfRef<engine::TextMesh>();
  fallback->labels = std::move(labels);
  return art;
}

engine::TextMesh* AddText(engine::World& w, GameObject& parent, const std::string& name,
                          Vector3 pos, const std::string& text, float em, int order) {
  GameObject* obj = UiObject(w, name, &parent, pos);
  auto* t = obj->AddComponent<engine::TextMesh>();
  t->text = text;
  t->fontSize = 10;
  t->characterSize = em;
  t->anchor = engine::TextAnchor::MiddleCenter;
  t->alignment = engine::TextAlignment::Center;
  t->SetColor(kInk);
  t->sortingOrder = order;
  // CustomText carries its own sorting order, which must match the text mesh's.
  obj->AddComponent<CustomText>()->sortingOrder = order;
  return t;
}

// The result indexes the three-entry word tables, so it must stay within 0 to 2. An empty prefix
// gives 0, "_es" gives 2, and any other prefix falls to English.
int LanguageIndex() {
  if (Data::prefix.empty()) return 0;
  return Data::prefix == "_es" ? 2 : 1;
}

}  // namespace dialog_kit
