// The dialog screens as the app builds them: laid out for 540x960 and fitted to other
// screens, every text inside its panel in the three languages, every button on screen and at
// least a thumb wide, and, drawn offscreen, the panel, its text and its buttons visible where
// they stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_scene.h"
#include "app/templates/dialog_kit.h"
#include "app/templates/dialog_templates.h"
#include "engine/core/context.h"
#include "engine/core/device.h"
#include "engine/core/world.h"
#include "engine/host/offscreen_renderer.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/ui/font.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_atlas_loader.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_sprite.h"
#include "game/data.h"
#include "shell/query.h"
#include "shell/web_mediator.h"
#include "tests/shell/offscreen_fixture.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector3;

struct Screen {
  int w, h;
};
constexpr Screen kScreens[] = {{540, 960},  {1080, 2400}, {1536, 2048},
                               {720, 1280}, {480, 640},   {1280, 720}};
constexpr const char* kPrefixes[] = {"", "_en", "_es"};
constexpr const char* kPaths[] = {dialog_templates::kRewardPath, dialog_templates::kQueryPath,
                                  dialog_templates::kInfoViewPath};

class DialogScreens : public ::testing::Test {
 protected:
  void SetUp() override { dialog_templates::Register(); }
  void TearDown() override { world.Clear(); }
  // The screen opened as its opener opens it, after its start step and the root's fitting.
  GameObject* Open(const char* path) {
    GameObject* root = engine::Templates::Instantiate(path, world);
    world.RunFrame(1.0f / 60);
    world.RunFrame(1.0f / 60);
    return root;
  }
  // A rectangle of the screen in pixels, from a local box of t.
  static Rect ScreenRect(const engine::Camera& cam, const engine::Transform& t, const Rect& r) {
    Vector3 a = cam.WorldToScreenPoint(t.TransformPoint({r.xMin(), r.yMin(), 0}));
    Vector3 b = cam.WorldToScreenPoint(t.TransformPoint({r.xMax(), r.yMax(), 0}));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
  }
  static bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.xMin() >= outer.xMin() - slack && inner.yMin() >= outer.yMin() - slack &&
           inner.xMax() <= outer.xMax() + slack && inner.yMax() <= outer.yMax() + slack;
  }
  // The nearest ancestor's sprite that the text stands on: its panel or its button plate.
  static const engine::UISprite* PanelOf(const engine::TextMesh& t) {
    for (engine::Transform* p = t.transform().parent(); p; p = p->parent())
      if (auto* s = p->gameObject().GetComponent<engine::UISprite>()) return s;
    return nullptr;
  }
  // Draws the screen at path over a light field and checks its shade, panel, text and buttons.
  void RenderAndCheck(engine::OffscreenRenderer* renderer, const char* path, const char* text_path,
                      const std::vector<const char*>& buttons, bool art);
  engine::OwnContext context;  // the test's own, as a new process has
  engine::World world;
};

TEST_F(DialogScreens, EveryTextFitsItsPanelAndEveryButtonIsOnScreenAndLargeEnough) {
  if (!engine::Font::Default()) GTEST_SKIP() << "no default font here";
  for (const Screen& sc : kScreens) {
    for (const char* prefix : kPrefixes) {
      for (const char* path : kPaths) {
        engine::Device::SetScreenSize(sc.w, sc.h);
        Data::prefix = prefix;
        GameObject* root = Open(path);
        ASSERT_NE(root, nullptr) << path;
        const engine::Camera* cam = engine::UICamera::FirstCamera(world);
        ASSERT_NE(cam, nullptr);
        const Rect screen(0, 0, static_cast<float>(sc.w), static_cast<float>(sc.h));
        const float px_per_virtual =
            static_cast<float>(sc.h) / static_cast<float>(cam->transform()
                                                              .parent()
                                                              ->gameObject()
                                                              .GetComponent<engine::UIRoot>()
                                                              ->activeHeight());
        std::string where = std::string(path) + " " + prefix + " " + std::to_string(sc.w) + "x" +
                            std::to_string(sc.h);
        int texts = 0;
        for (engine::TextMesh* t : root->GetComponentsInChildren<engine::TextMesh>(true)) {
          if (t->text.empty()) continue;
          const engine::UISprite* panel = PanelOf(*t);
          ASSERT_NE(panel, nullptr) << where;
          Rect text = ScreenRect(*cam, t->transform(), t->textBounds());
          Rect box = ScreenRect(*cam, panel->transform(), panel->localRect());
          EXPECT_TRUE(Inside(text, box)) << where << ": \"" << t->text << "\" leaves its panel";
          EXPECT_TRUE(Inside(box, screen)) << where << ": a panel leaves the screen";
          ++texts;
        }
        EXPECT_GT(texts, 0) << where;
        int buttons = 0;
        for (engine::UIButton* b : root->GetComponentsInChildren<engine::UIButton>()) {
          if (b->gameObject().name() == "shade") continue;
          Rect hit(b->hitCenter.x - b->hitSize.x / 2, b->hitCenter.y - b->hitSize.y / 2,
                   b->hitSize.x, b->hitSize.y);
          Rect r = ScreenRect(*cam, b->transform(), hit);
          EXPECT_TRUE(Inside(r, screen)) << where << ": " << b->gameObject().name();
          // At least a thumb: 64 px at 540x960, as many virtual pixels elsewhere.
          EXPECT_GE(std::min(r.width, r.height) / px_per_virtual, dialog_kit::kMinButton - 0.5f)
              << where << ": " << b->gameObject().name();
          ++buttons;
        }
        EXPECT_GE(buttons, 2) << where;
        world.Clear();
      }
    }
  }
}

TEST_F(DialogScreens, AMissingSpriteShowsAStandInAndTheButtonStillWorks) {
  // No UI atlas is loaded here: every face is missing.
  Data::prefix = "_en";
  GameObject* root = Open(dialog_templates::kQueryPath);
  engine::Transform* yes = root->transform().Find("panel/b_yes");
  ASSERT_NE(yes, nullptr);
  EXPECT_TRUE(yes->Find("stand_in")->gameObject().activeSelf());
  EXPECT_EQ(yes->Find("stand_in/label")->gameObject().GetComponent<engine::TextMesh>()->text,
            "Yes");
  EXPECT_TRUE(yes->gameObject().GetComponent<engine::UIButton>()->usable());
}

using screen_test::SharedRenderer;

using screen_test::Brightness;
using screen_test::Pixel;
using screen_test::PixelAt;

TEST_F(DialogScreens, DrawnOffscreenThePanelTextAndButtonsShowWhereTheyStand) {
  engine::OffscreenRenderer* renderer = SharedRenderer();
  if (!renderer) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
  if (!engine::Font::Default()) GTEST_SKIP() << "no default font here";
  struct Case {
    const char* path;
    const char* text;  // a text that must show as ink
    std::vector<const char*> buttons;
  } cases[] = {
      {dialog_templates::kRewardPath,
       "panel/message/stand_in/label",
       {"panel/b_yes", "panel/b_no"}},
      {dialog_templates::kQueryPath, "panel/sprite/stand_in/label", {"panel/b_yes", "panel/b_no"}},
      {dialog_templates::kInfoViewPath,
       "panel/title",
       {"panel/tobbin_1", "panel/tobbin_2", "panel/b_back"}},
  };
  // Without the game's atlas (stand-ins for every face), then with it when it has been built.
  const std::string asset_dir = NIMBET_ASSET_DIR;
  const bool have_art =
      std::filesystem::exists(asset_dir + "/" + main_scene::kAtlas + ".atlas.json");
  for (bool art : {false, true}) {
    if (art && !have_art) continue;
    engine::Resources::Reset();
    engine::Templates::Reset();
    dialog_templates::Register();
    if (art) {
      engine::Resources::SetRoot(asset_dir);
      engine::RegisterUiAtlasLoader();
    }
    for (const Case& c : cases) {
      RenderAndCheck(renderer, c.path, c.text, c.buttons, art);
    }
  }
}

void DialogScreens::RenderAndCheck(engine::OffscreenRenderer* renderer, const char* path,
                                   const char* text_path, const std::vector<const char*>& buttons,
                                   bool art) {
  struct Case {
    const char* path;
    const char* text;
    std::vector<const char*> buttons;
  } c{path, text_path, buttons};
  {
    engine::Device::SetScreenSize(540, 960);
    GameObject* cam_obj = world.CreateObject("Main Camera");
    cam_obj->transform().localPosition = {0, 0, -10};
    auto* field = cam_obj->AddComponent<engine::Camera>();
    field->backgroundColor = {0.55f, 0.80f, 0.95f, 1};  // a light sky
    field->cullingMask = ~(1 << main_scene::kUiLayer);
    Data::prefix = "_es";
    GameObject* root = Open(c.path);
    ASSERT_NE(root, nullptr) << c.path;
    if (Query* q = root->GetComponent<Query>()) {
      q->RunQuery(Query::RESET, nullptr, "ResetCallback", 0, "NoCallBack", 0);
      world.RunFrame(1.0f / 60);
    }
    renderer->Render(world);
    if (const char* dir = std::getenv("NIMBET_DIALOG_PNG_DIR"))
      renderer->RenderToPng(world,
                            std::string(dir) + "/" + root->name() + (art ? "_art" : "") + ".png");
    std::vector<std::uint8_t> rgba = renderer->ReadPixels();
    const int w = renderer->width(), h = renderer->height();
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(w) * h * 4);
    const engine::Camera* cam = engine::UICamera::FirstCamera(world);

    // Outside the panel the field is shaded: darker than the sky.
    EXPECT_LT(Brightness(PixelAt(rgba, w, h, 10, 10)), 0.80 * 255 * 0.7) << c.path;
    // The panel's fill is light near its left edge, away from the text and the buttons.
    auto* panel = root->transform().Find("panel")->gameObject().GetComponent<engine::UISprite>();
    Rect box = ScreenRect(*cam, panel->transform(), panel->localRect());
    Pixel fill = PixelAt(rgba, w, h, box.xMin() + 12, box.y + box.height / 2);
    EXPECT_GT(Brightness(fill), 200) << c.path;
    // The text: dark ink inside its box. A text that stands in for a missing image gives way
    // to the image when the art has it: then the image shows there instead.
    auto* text = root->transform().Find(c.text)->gameObject().GetComponent<engine::TextMesh>();
    if (text->gameObject().activeInHierarchy()) {
      Rect tb = ScreenRect(*cam, text->transform(), text->textBounds());
      int ink = 0;
      for (float y = tb.yMin(); y < tb.yMax(); y += 2)
        for (float x = tb.xMin(); x < tb.xMax(); x += 2)
          if (Brightness(PixelAt(rgba, w, h, x, y)) < 120) ++ink;
      EXPECT_GT(ink, 20) << c.path << ": \"" << text->text << "\" is drawn";
    } else {
      auto* image =
          text->transform().parent()->parent()->gameObject().GetComponent<engine::UISprite>();
      ASSERT_TRUE(image && image->hasSprite()) << c.path;
      Vector3 p = cam->WorldToScreenPoint(image->transform().position());
      Pixel px = PixelAt(rgba, w, h, p.x, p.y);
      EXPECT_GT(std::abs(px.r - fill.r) + std::abs(px.g - fill.g) + std::abs(px.b - fill.b), 40)
          << c.path << ": the image is drawn";
    }
    // Each button shows something other than the panel's fill: its face or its stand-in.
    for (const char* name : c.buttons) {
      auto* b = root->transform().Find(name)->gameObject().GetComponent<engine::UIButton>();
      Vector3 p = cam->WorldToScreenPoint(b->hitWorldCenter());
      // The strongest difference along its middle line: art may be pale in places.
      int most = 0;
      for (float f : {-0.3f, -0.15f, 0.0f, 0.15f, 0.3f}) {
        Pixel px = PixelAt(rgba, w, h, p.x + b->hitSize.x * f, p.y);
        most = std::max(
            most, std::abs(px.r - fill.r) + std::abs(px.g - fill.g) + std::abs(px.b - fill.b));
      }
      EXPECT_GT(most, 40) << c.path << " " << name;
    }
    world.Clear();
  }
}

TEST_F(DialogScreens, OverTheMainScreenTheShadeDimsTheFieldAndTheIcons) {
  engine::OffscreenRenderer* renderer = SharedRenderer();
  if (!renderer) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
  engine::Device::SetScreenSize(540, 960);
  engine::Templates::Register("WebMediator", WebMediator::BuildTemplate);
  main_scene::Build(world);
  world.RunFrame(1.0f / 60);
  renderer->Render(world);
  std::vector<std::uint8_t> before = renderer->ReadPixels();
  Open(dialog_templates::kRewardPath);
  renderer->Render(world);
  if (const char* dir = std::getenv("NIMBET_DIALOG_PNG_DIR"))
    renderer->RenderToPng(world, std::string(dir) + "/over_main.png");
  std::vector<std::uint8_t> after = renderer->ReadPixels();
  const int w = renderer->width(), h = renderer->height();
  // The field in a corner and the first icon, before and after the offer opened.
  for (engine::Vector2 p : {engine::Vector2{10, 10}, engine::Vector2{70, 960 - 110}}) {
    int b0 = Brightness(PixelAt(before, w, h, p.x, p.y));
    int b1 = Brightness(PixelAt(after, w, h, p.x, p.y));
    EXPECT_LT(b1, b0 * 0.75) << p.x << "," << p.y << ": the shade lies over it";
  }
}

}  // namespace
