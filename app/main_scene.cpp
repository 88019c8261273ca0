#include "app/main_scene.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "anim/model/kf_animation.h"
#include "anim/player/kf_sprite.h"
#include "app/bonus_window_check.h"
#include "app/templates.h"
#include "app/templates/dialog_kit.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/device.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/resources/resources.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_sprite.h"
#include "game/exp_popup.h"
#include "game/field_light.h"
#include "game/game_main.h"
#include "game/gauge.h"
#include "game/nimbet.h"
#include "game/nimbet_main.h"
#include "game/nimbet_manager.h"
#include "shell/manager.h"
#include "shell/notice.h"
#include "shell/ui_root_scale.h"

namespace main_scene {

namespace {

using engine::GameObject;
using engine::Vector3;
using engine::World;

// Field layout in world units. The main camera shows 8 units from bottom to top (4.5 across
// on a 540x960 screen, 6 on a 4:3 one, 3.7 on a 19.5:9 one); the foods walk the lower half.
constexpr Vector3 kCameraPos{0, 0, -10};
// The walking area: a band from 3.2 to 0.4 units below the middle of the view, as wide as the
// screen leaves room for. Every creature stands inside it (the main creature goes where the
// foods are), so it keeps what they draw on screen and under the gauge: the eighth form, the
// largest seen at the first camera, reaches 0.7 units below its position at the bottom of
// the band, and the first form's lunge 0.85 units sideways.
constexpr float kAreaTop = -0.4f;
constexpr float kAreaBottom = -3.2f;
constexpr float kFirstCameraHalfHeight = 4;
constexpr float kMainCreatureReach = 0.85f;
// On the widest screens (4:3) the band stops at this half-width, within the background.
constexpr float kAreaMaxHalfWidth = 2.15f;
constexpr float kAreaMinHalfWidth = 0.5f;
constexpr Vector3 kPosBase{0, -2.0f, 0};
constexpr Vector3 kMainStart{0, -1.4f, 0};
constexpr Vector3 kEndingPos{0, -0.8f, 0};
// The gauge art's bar starts at its origin and runs 3.24 units to the right, its heart reaches
// three quarters of a unit to the left: drawn at kGaugeScale with the whole art centred across
// the screen.
constexpr float kGaugeScale = 0.9f;
constexpr float kGaugeArtMiddle = 1.21f;
constexpr Vector3 kGaugePos{-kGaugeArtMiddle * kGaugeScale, 2.0f, 0};
constexpr Vector3 kExpTextPos{1.62f, -0.4f, -0.1f};
// The creatures' units: a food is about 3 units tall in its own units, the main creature
// about twice that; the containers bring them to the field's scale.
constexpr float kFoodContainerScale = 0.3f;
constexpr float kMainContainerScale = 0.6f;
// Animation assets are drawn in pixels; 100 of them make one creature unit.
constexpr float kSpritePixelScale = 0.01f;
// World units per screen pixel at the field's usual view (8 units over 960 pixels).
constexpr float kWorldPerPixel = 8.0f / 960.0f;
// Drawn over the creatures and the gauge's text: the experience an absorption gives.
constexpr int kExpPopupOrder = 30;
constexpr int kExpTextOrder = 20;
constexpr engine::Color kSkyTop{0.55f, 0.80f, 1.0f, 1};
constexpr const char* kLitBackgroundShader = "Kf/NonColorMixAlphaMulMatCol";
// The field's picture (702 x 998 pixels): its 540x960 design drawn 6 x 10 units large, in the
// middle of a picture large enough to fill a 4:3 screen even at the wider camera of the later
// forms (7.5 x 10 units).
constexpr float kBackgroundWidth = 702.0f / 90, kBackgroundHeight = 998.0f / 96;

// UI in virtual pixels of a 960-high root.
constexpr int kUiHeight = 960;
struct IconPlace {
  float x, y;
};
// One row across the top: the three buttons, then the bonus indicator and the reward offer,
// which show only at times (a second row would stand on the gauge).
constexpr std::array<IconPlace, Manager::ICON_COUNT> kIconPlaces = {
    {{-212, 400}, {-106, 400}, {0, 400}, {106, 400}, {212, 400}}};
constexpr float kIconSize = 100;
constexpr float kUiWidth = 540;
// The ending background draws over the icons (50) and under the ending screen.
constexpr int kEndingBgOrder = 200;
// The notice of a saved photo or a share draws over every screen, near the bottom.
constexpr int kNoticeOrder = 1000;
constexpr float kNoticeAboveBottom = 170;
constexpr float kCoverSize = 8000;  // wider and taller than any virtual screen
constexpr engine::Color kNight{0.07f, 0.07f, 0.15f, 1};
constexpr const char* kEndingBgSprite = "bg_ending";

// Half the width of the walking area on this screen: the first camera's half-width less the
// room the main creature takes beside its position.
float AreaHalfWidth() {
  const float sw = static_cast<float>(std::max(1, engine::Device::screenWidth()));
  const float sh = static_cast<float>(std::max(1, engine::Device::screenHeight()));
  const float view = kFirstCameraHalfHeight * sw / sh;
  return std::clamp(view - kMainCreatureReach, kAreaMinHalfWidth, kAreaMaxHalfWidth);
}

template <class T>
std::shared_ptr<T> LoadOrNull(const char* path) {
  return engine::Resources::Load<T>(path);
}

// The height of the UI root's virtual screen: 960, or more on a screen narrower than 9:16,
// which keeps 540 across.
float VirtualHeight() {
  const float sw = static_cast<float>(std::max(1, engine::Device::screenWidth()));
  const float sh = static_cast<float>(std::max(1, engine::Device::screenHeight()));
  return std::max(static_cast<float>(kUiHeight), kUiWidth * sh / sw);
}

// The sprite of an atlas as a textured quad of the given size, with its own material.
void AddBackground(GameObject& obj, const std::shared_ptr<engine::UIAtlas>& atlas) {
  auto mesh = std::make_shared<engine::Mesh>("background");
  float hw = kBackgroundWidth / 2, hh = kBackgroundHeight / 2;
  std::array<Vector3, 4> v = {Vector3{-hw, hh, 0}, {hw, hh, 0}, {hw, -hh, 0}, {-hw, -hh, 0}};
  engine::Rect uv{0, 0, 1, 1};
  auto material = std::make_shared<engine::Material>(engine::Shader::Find("UI/Default"));
  if (!material->shader) material->shader = std::make_shared<engine::Shader>("UI/Default");
  if (atlas) {
    material = atlas->material()->Clone();
    if (const engine::UIAtlasSprite* s = atlas->GetSprite(kBackgroundSprite)) uv = s->uv;
  }
  // A shader that follows the scene's light, so the field darkens with the creatures when the
  // ending dims it.
  if (auto lit = engine::Shader::Find(kLitBackgroundShader)) material->shader = lit;
  std::array<engine::Vector2, 4> uvs = {engine::Vector2{uv.x, uv.y + uv.height},
                                        {uv.x + uv.width, uv.y + uv.height},
                                        {uv.x + uv.width, uv.y},
                                        {uv.x, uv.y}};
  std::array<int, 6> tris = {0, 1, 2, 0, 2, 3};
  mesh->SetVertices(v);
  mesh->SetUV(uvs);
  mesh->SetSubMeshCount(1);
  mesh->SetTriangles(tris, 0);
  obj.AddComponent<engine::MeshFilter>()->SetMesh(mesh);
  auto* r = obj.AddComponent<engine::MeshRenderer>();
  r->SetSharedMaterial(material);
  r->sortingOrder = -100;
}

GameObject* Marker(World& w, const char* name, Vector3 pos) {
  GameObject* o = w.CreateObject(name);
  o->transform().localPosition = pos;
  return o;
}

KfSprite* AddSpriteChild(World& w, GameObject& parent) {
  GameObject* s = w.CreateObject("sprite", &parent);
  s->transform().localScale = {kSpritePixelScale, kSpritePixelScale, 1};
  // The sprite writes its parts into the mesh of these two; without them it draws nothing.
  s->AddComponent<engine::MeshFilter>();
  s->AddComponent<engine::MeshRenderer>();
  return s->AddComponent<KfSprite>();
}

void SetCreatureRefs(Nimbet& c, NimbetManager& pool, GameObject& pos_base) {
  c.gm = pool.SelfRef<NimbetManager>();
  c.pos_base = pos_base.SelfRef();
  c.clip_attack = LoadOrNull<engine::AudioClip>(kClipAttack);
  c.clip_pull = LoadOrNull<engine::AudioClip>(kClipPull);
}

// Twenty food objects named "nimbet", each with a "sprite" and a "collider" child, spread
// over the walking area in five columns and four rows.
void BuildFoods(World& w, NimbetManager& pool, GameObject& pos_base, float half_width) {
  GameObject* container = w.CreateObject("foods");
  container->transform().localScale = {kFoodContainerScale, kFoodContainerScale, 1};
  const float column = (half_width - 0.3f) / 2;
  for (int i = 0; i < NimbetManager::FOOD_MAX; ++i) {
    GameObject* food = w.CreateObject(kFoodObject, container);
    int col = i % 5, row = (i / 5) % 4;
    float x = static_cast<float>(col - 2) * column;
    float y = kAreaTop - 0.4f - static_cast<float>(row) * 0.7f;
    food->transform().SetPosition({x, y, 0});
    food->AddComponent<engine::AudioSource>();
    AddSpriteChild(w, *food);
    GameObject* cldr = w.CreateObject("collider", food);
    cldr->AddComponent<engine::BoxCollider>();
    auto* c = food->AddComponent<Nimbet>();
    SetCreatureRefs(*c, pool, pos_base);
    pool.foods[i] = c->SelfRef<Nimbet>();
  }
}

NimbetMain* BuildMainCreature(World& w, NimbetManager& pool, GameObject& pos_base,
                              GameObject& back) {
  GameObject* container = w.CreateObject("main");
  container->transform().localScale = {kMainContainerScale, kMainContainerScale, 1};
  GameObject* obj = w.CreateObject(kMainCreatureObject, container);
  obj->transform().SetPosition(kMainStart);
  obj->AddComponent<engine::AudioSource>();
  AddSpriteChild(w, *obj);
  auto* m = obj->AddComponent<NimbetMain>();
  SetCreatureRefs(*m, pool, pos_base);
  m->back = back.SelfRef();
  m->ending_pos = Marker(w, "ending_pos", kEndingPos)->SelfRef();
  return m;
}

Gauge* BuildGauge(World& w) {
  GameObject* obj = Marker(w, "gauge", kGaugePos);
  obj->transform().localScale = {kGaugeScale, kGaugeScale, 1};
  KfSprite* sprite = AddSpriteChild(w, *obj);
  sprite->SetAnimation(LoadOrNull<KfAnimation>(kGaugeAnimation));
  GameObject* text_obj = w.CreateObject("exp_text", obj);
  text_obj->transform().localPosition = kExpTextPos;
  auto* text = text_obj->AddComponent<engine::TextMesh>();
  text->characterSize = 0.22f;  // about 26 pixels per em on a 960-pixel-high screen
  text->SetColor({0.27f, 0.22f, 0.38f, 1});
  text->fontSize = 10;
  text->anchor = engine::TextAnchor::MiddleCenter;
  text->alignment = engine::TextAlignment::Center;
  text->sortingOrder = kExpTextOrder;
  // A light plate under the text: it reads on the bright sky and on the dimmed one.
  GameObject* plate = w.CreateObject("plate", text_obj);
  plate->transform().localPosition = {0, 0, 0.05f};
  const float plate_scale = kWorldPerPixel / kGaugeScale;
  plate->transform().localScale = {plate_scale, plate_scale, 1};
  auto* plate_sprite = plate->AddComponent<engine::UISprite>();
  plate_sprite->atlas = LoadOrNull<engine::UIAtlas>(kAtlas);
  plate_sprite->spriteName = kExpPlateSprite;
  plate_sprite->sortingOrder = kExpTextOrder - 1;
  auto* gauge = obj->AddComponent<Gauge>();
  gauge->_sprite = sprite->SelfRef<KfSprite>();
  gauge->exp_text = text->SelfRef<engine::TextMesh>();
  return gauge;
}

// The pictures of the experience an absorption gives, hidden until one shows.
ExpPopup* BuildExpPopup(World& w, const std::shared_ptr<engine::UIAtlas>& atlas) {
  GameObject* obj = w.CreateObject("exp_popup");
  obj->transform().localScale = {kWorldPerPixel, kWorldPerPixel, 1};
  auto* popup = obj->AddComponent<ExpPopup>();
  for (int i = 0; i < ExpPopup::COUNT; ++i) {
    GameObject* figure = w.CreateObject("gain", obj);
    auto* sprite = figure->AddComponent<engine::UISprite>();
    sprite->atlas = atlas;
    sprite->sortingOrder = kExpPopupOrder;
    figure->SetActive(false);
    popup->figures[static_cast<size_t>(i)] = sprite->SelfRef<engine::UISprite>();
  }
  return popup;
}

// The notice of a saved photo or a share, on the UI root, anchored to the screen's bottom.
Notice* BuildNotice(World& w, Manager& manager, const std::shared_ptr<engine::UIAtlas>& atlas) {
  GameObject* root = nullptr;
  if (GameObject* icon = manager.icons[0].get())
    if (engine::Transform* parent = icon->transform().parent()) root = &parent->gameObject();
  GameObject* obj = dialog_kit::UiObject(w, "notice", root);
  obj->transform().localPosition = {0, -VirtualHeight() / 2 + kNoticeAboveBottom, 0};
  GameObject* face = dialog_kit::UiObject(w, "face", obj);
  auto* sprite = face->AddComponent<engine::UISprite>();
  sprite->atlas = atlas;
  sprite->sortingOrder = kNoticeOrder;
  face->SetActive(false);
  auto* notice = obj->AddComponent<Notice>();
  notice->face = sprite->SelfRef<engine::UISprite>();
  return notice;
}

// The UI root, its camera and the five icons of the main screen, bound to the manager.
void BuildIcons(World& w, Manager& manager, const std::shared_ptr<engine::UIAtlas>& atlas) {
  GameObject* root = w.CreateObject("UI Root");
  root->SetLayer(kUiLayer);
  auto* ui = root->AddComponent<engine::UIRoot>();
  ui->scalingStyle = engine::UIRoot::Scaling::FixedSize;
  ui->manualHeight = kUiHeight;
  // Laid out for 540x960: a narrower screen gets a taller virtual height, so nothing laid out
  // for 540 across is cut off at the sides.
  auto* fit = root->AddComponent<UIRootScale>();
  fit->manualWidth = 540;
  fit->manualHeight = kUiHeight;
  GameObject* cam_obj = w.CreateObject("UICamera", root);
  cam_obj->SetLayer(kUiLayer);
  auto* cam = cam_obj->AddComponent<engine::Camera>();
  cam->orthographicSize = 1;
  cam->depth = 1;
  cam->clearFlags = engine::CameraClearFlags::Depth;
  cam->cullingMask = 1 << kUiLayer;
  // The root's scale brings the camera within a hair of the widgets: clip planes on both
  // sides keep them in view.
  cam->nearClipPlane = -100;
  cam->farClipPlane = 100;
  cam_obj->AddComponent<engine::UICamera>()->eventReceiverMask = 1 << kUiLayer;
  cam_obj->transform().localPosition = {0, 0, -10};
  using Handler = void (Manager::*)();
  constexpr std::array<Handler, Manager::ICON_COUNT> handlers = {
      &Manager::OnClickNimbet, &Manager::OnClickTweet, &Manager::OnClickScreenShot, nullptr,
      &Manager::OnClickReward};
  engine::Ref<Manager> mref = manager.SelfRef<Manager>();
  for (int i = 0; i < Manager::ICON_COUNT; ++i) {
    GameObject* icon = w.CreateObject(Manager::ICON_NAMES[i], root);
    icon->SetLayer(kUiLayer);
    // Anchored to the top of the screen: a taller screen has more virtual pixels above.
    const float top_shift = (VirtualHeight() - kUiHeight) / 2;
    icon->transform().localPosition = {kIconPlaces[i].x, kIconPlaces[i].y + top_shift, 0};
    GameObject* bg = w.CreateObject("Background", icon);
    bg->SetLayer(kUiLayer);
    auto* sprite = bg->AddComponent<engine::UISprite>();
    sprite->atlas = atlas;
    sprite->spriteName = Manager::ICON_NAMES[i];
    sprite->width = sprite->height = kIconSize;
    sprite->sortingOrder = 50;
    if (Handler h = handlers[i]) {
      auto* button = icon->AddComponent<engine::UIButton>();
      button->hitSize = {kIconSize, kIconSize};
      button->onClick = [mref, h] {
        if (Manager* m = mref.get()) (m->*h)();
      };
    }
    manager.icons[i] = icon->SelfRef();
  }
}

// The night behind the ending's lines and its final tableau: above the field, its creatures,
// the gauge and the icons, below the ending screen. It covers the whole screen on any aspect
// ratio and takes the touches meant for the icons it hides.
GameObject* BuildEndingBackground(World& w, Manager& manager) {
  GameObject* root = nullptr;
  if (GameObject* icon = manager.icons[0].get())
    if (engine::Transform* parent = icon->transform().parent()) root = &parent->gameObject();
  GameObject* bg = dialog_kit::UiObject(w, "ending_bg", root);
  GameObject* night = dialog_kit::UiObject(w, "night", bg);
  auto* fill = night->AddComponent<engine::UISprite>();
  fill->atlas = dialog_kit::SolidAtlas();
  fill->spriteName = "solid";
  fill->width = fill->height = kCoverSize;
  fill->color = kNight;
  fill->sortingOrder = kEndingBgOrder;
  // The art at the design size, grown to cover the virtual screen of a taller or wider one.
  const float sw = static_cast<float>(std::max(1, engine::Device::screenWidth()));
  const float sh = static_cast<float>(std::max(1, engine::Device::screenHeight()));
  const float virtual_h = VirtualHeight();
  const float virtual_w = virtual_h * sw / sh;
  const float cover = std::max(virtual_w / kUiWidth, virtual_h / kUiHeight);
  GameObject* art = dialog_kit::UiObject(w, "art", bg);
  dialog_kit::AddArt(*art, kEndingBgSprite, {kUiWidth * cover, kUiHeight * cover},
                     kEndingBgOrder + 1);
  bg->AddComponent<engine::UIButton>()->hitSize = {kCoverSize, kCoverSize};
  bg->SetActive(false);
  return bg;
}

}  // namespace

void Build(World& w) {
  World::BuildScope scope(w);
  // The manager comes first: its creation step loads the progress everything else reads.
  GameObject* manager_obj = w.CreateObject(kManagerObject);
  auto* manager = manager_obj->AddComponent<Manager>();
  manager->debug_ads = true;  // no native plug-in on this platform: the simulated answers

  GameObject* cam_obj = w.CreateObject("Main Camera");
  cam_obj->transform().localPosition = kCameraPos;
  auto* cam = cam_obj->AddComponent<engine::Camera>();
  cam->orthographicSize = 4;
  cam->cullingMask = ~(1 << kUiLayer);
  // Wherever the view might pass the background's edge, the sky goes on.
  cam->backgroundColor = kSkyTop;

  auto atlas = LoadOrNull<engine::UIAtlas>(kAtlas);
  GameObject* back = w.CreateObject("back");
  back->transform().localPosition = {0, 0, 5};
  AddBackground(*back, atlas);

  GameObject* pool_obj = w.CreateObject(kPoolObject);
  auto* pool = pool_obj->AddComponent<NimbetManager>();
  const float half_width = AreaHalfWidth();
  pool->area_top_l = Marker(w, "area_top_l", {-half_width, kAreaTop, 0})->SelfRef();
  pool->area_top_r = Marker(w, "area_top_r", {half_width, kAreaTop, 0})->SelfRef();
  pool->area_bottom = Marker(w, "area_bottom", {0, kAreaBottom, 0})->SelfRef();
  GameObject* pos_base = Marker(w, "pos_base", kPosBase);
  pool_obj->AddComponent<BonusWindowCheck>()->pool = pool->SelfRef<NimbetManager>();

  BuildFoods(w, *pool, *pos_base, half_width);
  NimbetMain* main_creature = BuildMainCreature(w, *pool, *pos_base, *back);
  pool->nimbet = main_creature->SelfRef<NimbetMain>();
  Gauge* gauge = BuildGauge(w);
  // The transformation dims the whole field, but the creature that transforms and the
  // experience text, which stays readable.
  auto* light = back->AddComponent<FieldLight>();
  light->lit = {main_creature->gameObject().SelfRef()};
  if (engine::TextMesh* text = gauge->exp_text.get())
    light->lit.push_back(text->gameObject().SelfRef());

  GameObject* bgm = w.CreateObject("bgm");
  auto* music = bgm->AddComponent<engine::AudioSource>();
  music->SetClip(LoadOrNull<engine::AudioClip>(kMusic));
  music->SetLoop(true);

  GameObject* driver_obj = w.CreateObject(kGameMainObject);
  driver_obj->AddComponent<engine::AudioSource>();
  auto* driver = driver_obj->AddComponent<GameMain>();
  driver->gm = pool->SelfRef<NimbetManager>();
  driver->m = manager->SelfRef<ManagerLink>();
  driver->clip_mix = LoadOrNull<engine::AudioClip>(kClipMix);
  driver->clip_touch = LoadOrNull<engine::AudioClip>(kClipTouch);
  driver->bgm = bgm->SelfRef();
  driver->exp_gauge = gauge->SelfRef<Gauge>();
  driver->exp_popup = BuildExpPopup(w, atlas)->SelfRef<ExpPopup>();
  pool->game_main = driver->SelfRef<GameMain>();
  manager->game_main = driver->SelfRef<GameMain>();

  BuildIcons(w, *manager, atlas);
  // The bonus-window indicator is the art of the fourth icon.
  if (GameObject* indicator = manager->icons[Manager::ICON_TWEET_SPEC].get())
    if (engine::Transform* bg = indicator->transform().Find("Background"))
      pool->tweet_spec =
          engine::Ref<engine::UISprite>(bg->gameObject().GetComponent<engine::UISprite>());
  manager->ending_bg = BuildEndingBackground(w, *manager)->SelfRef();
  manager->notice = BuildNotice(w, *manager, atlas)->SelfRef<Notice>();
}

void Register() {
  World::RegisterScene("main", Build);
  RegisterTemplates();
}

GameMain* FindGameMain() {
  if (!World::HasCurrent()) return nullptr;
  GameObject* o = World::Current().Find(kGameMainObject);
  return o ? o->GetComponent<GameMain>() : nullptr;
}

NimbetManager* FindPool() {
  if (!World::HasCurrent()) return nullptr;
  GameObject* o = World::Current().Find(kPoolObject);
  return o ? o->GetComponent<NimbetManager>() : nullptr;
}

Manager* FindManager() {
  if (!World::HasCurrent()) return nullptr;
  GameObject* o = World::Current().Find(kManagerObject);
  return o ? o->GetComponent<Manager>() : nullptr;
}

}  // namespace main_scene
