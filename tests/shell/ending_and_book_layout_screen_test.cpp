// The ending over the main scene and the book's page as the app builds them: the ending's
// night covers the field, its creatures, the gauge and the icons on every screen shape and
// takes their touches, while the ending's own buttons stay on top; the tableau's notice, form
// and panel stand apart; the ending's buttons and the main icons wear the art of the player's
// language; the book sets its description in body print and centres its link row on the
// buttons shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "anim/bind/kfa_loader.h"
#include "anim/model/kf_animation.h"
#include "anim/player/kf_part.h"
#include "anim/player/kf_sprite.h"
#include "app/game_session.h"
#include "app/main_scene.h"
#include "app/templates/screen_templates.h"
#include "engine/core/context.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/store/memory_store.h"
#include "engine/store/store.h"
#include "engine/ui/font.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_atlas_loader.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_sprite.h"
#include "game/data.h"
#include "game/game_main.h"
#include "game/gauge.h"
#include "shell/book.h"
#include "shell/ending.h"
#include "shell/manager.h"
#include "shell/text_tables.h"
#include "shell/text_wrap.h"
#include "shell/web_mediator.h"
#include "tests/shell/app_screens_fixture.h"
#include "tests/shell/offscreen_fixture.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

class EndingAndBookLayout : public screen_test::AppScreens {
 protected:
  const engine::Camera& UiCamera() { return *engine::UICamera::FirstCamera(world); }
  static Rect ScreenRect(const engine::Camera& cam, const engine::Transform& t, const Rect& r) {
    Vector3 a = cam.WorldToScreenPoint(t.TransformPoint({r.xMin(), r.yMin(), 0}));
    Vector3 b = cam.WorldToScreenPoint(t.TransformPoint({r.xMax(), r.yMax(), 0}));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
  }
  Rect HitRect(const engine::UIButton& b) {
    Rect hit(b.hitCenter.x - b.hitSize.x / 2, b.hitCenter.y - b.hitSize.y / 2, b.hitSize.x,
             b.hitSize.y);
    return ScreenRect(UiCamera(), b.transform(), hit);
  }
  Vector2 ScreenPoint(const GameObject& o) {
    Vector3 p = UiCamera().WorldToScreenPoint(o.transform().position());
    return {p.x, p.y};
  }
};

struct Screen {
  int w, h;
};
// The first two share the 9:16 shape at different sizes; 1080x2340 is much taller and 1536x2048,
// at 3:4, much wider.
constexpr Screen kScreens[] = {{540, 960}, {720, 1280}, {1080, 2340}, {1536, 2048}};

using screen_test::Brightness;
using screen_test::Distance;
using screen_test::Pixel;
using screen_test::PixelAt;

TEST_F(EndingAndBookLayout, TheEndingsNightCoversTheMainScreenAndTakesItsTouches) {
  engine::OffscreenRenderer* renderer = screen_test::SharedRenderer();
  if (!renderer) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
  for (const Screen& sc : kScreens) {
    const std::string where = std::to_string(sc.w) + "x" + std::to_string(sc.h);
    engine::Device::SetScreenSize(sc.w, sc.h);
    main_scene::Build(world);
    Frames(2);
    Manager* m = main_scene::FindManager();
    ASSERT_NE(m, nullptr);
    // Where the field, the gauge and the icons are drawn.
    std::vector<Vector2> points = {
        {4, 4}, {sc.w - 4.0f, sc.h - 4.0f}, {sc.w / 2.0f, sc.h / 4.0f}, {sc.w / 2.0f, sc.h - 4.0f}};
    for (int i : {0, 1, 2}) points.push_back(ScreenPoint(*m->icons[i]));
    // No icon, the ones shown only at times included, stands on the gauge.
    {
      const engine::Camera* field = engine::Camera::main(world);
      ASSERT_NE(field, nullptr);
      engine::Transform* gauge = world.Find("gauge")->transform().Find("sprite");
      ASSERT_NE(gauge, nullptr);
      engine::Bounds gb = gauge->gameObject().GetComponent<engine::Renderer>()->bounds();
      Vector3 lo = field->WorldToScreenPoint(gb.min()), hi = field->WorldToScreenPoint(gb.max());
      for (int i = 0; i < Manager::ICON_COUNT; ++i) {
        auto* b = m->icons[i]->GetComponent<engine::UIButton>();
        Rect r = b ? HitRect(*b) : Rect();
        if (!b) {
          Vector2 c = ScreenPoint(*m->icons[i]);
          const float half = 0.5f * 100 * static_cast<float>(sc.w) / 540;
          r = Rect(c.x - half, c.y - half, 2 * half, 2 * half);
        }
        const bool apart =
            r.yMin() >= hi.y || r.yMax() <= lo.y || r.xMin() >= hi.x || r.xMax() <= lo.x;
        EXPECT_TRUE(apart) << where << ": icon " << i << " stands on the gauge";
      }
    }
    renderer->Render(world);
    std::vector<std::uint8_t> before = renderer->ReadPixels();
    m->SetEndingBgEnabled(true);
    Frames(1);
    renderer->Render(world);
    std::vector<std::uint8_t> after = renderer->ReadPixels();
    const int w = renderer->width(), h = renderer->height();
    // Around each point (the night's moon may happen to match one pixel of an icon).
    const float d = 0.03f * static_cast<float>(h);
    for (Vector2 p : points) {
      int changed = 0;
      for (Vector2 o :
           {Vector2{0, 0}, Vector2{d, 0}, Vector2{-d, 0}, Vector2{0, d}, Vector2{0, -d}})
        if (Distance(PixelAt(before, w, h, p.x + o.x, p.y + o.y),
                     PixelAt(after, w, h, p.x + o.x, p.y + o.y)) > 90)
          ++changed;
      EXPECT_GE(changed, 4) << where << " at " << p.x << "," << p.y
                            << ": the field or an icon shows through";
    }
    // The night is dark where the field was.
    EXPECT_LT(Brightness(PixelAt(after, w, h, 4, 4)), 90) << where;
    // A touch on a hidden icon lands on the night, not on the icon.
    for (int i : {0, 1, 2}) {
      engine::UIButton* hit = engine::UICamera::Raycast(world, ScreenPoint(*m->icons[i]));
      ASSERT_NE(hit, nullptr) << where;
      EXPECT_EQ(hit->gameObject().name(), "ending_bg") << where << " icon " << i;
    }
    // The ending's own buttons lie above the night.
    GameObject* ending = engine::Templates::Instantiate("prefab/Ending", world);
    Ending* e = ending->GetComponent<Ending>();
    e->StartEnding(m);
    Frames(1);
    for (auto* o : {&e->icon_retry, &e->icon_nimbet, &e->icon_tweet, &e->update_info})
      (*o)->SetActive(true);
    Frames(1);
    for (const char* name : {"icon_retry", "icon_nimbet", "icon_tweet", "b_tobbin"}) {
      auto* b = ending->transform().Find(name) ? ending->transform().Find(name) : nullptr;
      if (!b) b = ending->transform().Find(std::string("update_info/") + name);
      ASSERT_NE(b, nullptr) << name;
      engine::UIButton* hit = engine::UICamera::Raycast(world, ScreenPoint(b->gameObject()));
      ASSERT_NE(hit, nullptr) << where << " " << name;
      EXPECT_EQ(hit->gameObject().name(), name) << where;
    }
    ending->SetActive(false);
    m->SetEndingBgEnabled(false);
    Frames(1);
    EXPECT_EQ(engine::UICamera::Raycast(world, ScreenPoint(*m->icons[0]))->gameObject().name(),
              Manager::ICON_NAMES[0])
        << where << ": without the night the icons answer again";
    world.Clear();
  }
}

// The notice sits above the final form, the form above the tableau's panel, and the
// buttons below it, each apart from the next, on every screen shape.
TEST_F(EndingAndBookLayout, TheTableauStandsApartFromTheNoticeAndThePanel) {
  for (const Screen& sc : kScreens) {
    const std::string where = std::to_string(sc.w) + "x" + std::to_string(sc.h);
    engine::Device::SetScreenSize(sc.w, sc.h);
    GameObject* root = engine::Templates::Instantiate("prefab/Ending", world);
    Ending* e = root->GetComponent<Ending>();
    // No manager is needed to lay out the tableau.
    e->StartEnding(nullptr);
    Frames(1);
    for (auto* o : {&e->last_panel, &e->icon_retry, &e->update_info}) (*o)->SetActive(true);
    // Sets the final form directly, without playing the animations that lead up to it.
    e->sprite->SetAnimation(
        engine::Resources::Load<KfAnimation>("kfpj/Export/assets/ending_A_3_run_kfa"));
    if (!e->sprite->Animation()) GTEST_SKIP() << "the ending's art is not built here";
    e->sprite->Play();
    // The frames must run before the measuring below, which reads the mesh the sprite is drawing
    // at that moment.
    Frames(2);
    const engine::Camera& cam = UiCamera();
    auto* notice = root->transform().Find("update_info/b_tobbin");
    Rect notice_r = HitRect(*notice->gameObject().GetComponent<engine::UIButton>());
    auto* panel = e->last_panel->GetComponent<engine::UISprite>();
    Rect panel_r = ScreenRect(cam, panel->transform(), panel->localRect());
    Rect retry_r = HitRect(*e->icon_retry->GetComponent<engine::UIButton>());
    auto* mesh = e->sprite->gameObject().GetComponent<engine::Renderer>()->drawMesh();
    ASSERT_NE(mesh, nullptr);
    const engine::Bounds& bb = mesh->bounds();
    Rect form = ScreenRect(cam, e->sprite->transform(),
                           Rect(bb.min().x, bb.min().y, bb.size().x, bb.size().y));
    // The form's rays may pass behind the panel, never over its lines; its middle stands
    // clear above it.
    EXPECT_LE(form.yMax(), notice_r.yMin()) << where << ": the form reaches the notice";
    // Screen y grows upwards, so yMax is the panel's top. Only the lowest quarter of the form may
    // dip behind it: a form from 200 with height 400 needs the panel's top at 300 or lower.
    EXPECT_GE(form.y + form.height / 4, panel_r.yMax())
        << where << ": the form stands on the panel";
    // A lower order draws first. With the panel at 10 the form must stay below 7, which leaves a
    // gap between the two.
    EXPECT_LT(e->sprite->gameObject().GetComponent<engine::Renderer>()->sortingOrder,
              panel->sortingOrder - 3)
        << "the form draws over the panel";
    EXPECT_GE(panel_r.yMin(), retry_r.yMax()) << where << ": the panel reaches the buttons";
    EXPECT_GE(notice_r.xMin(), 0) << where;
    EXPECT_LE(notice_r.yMax(), static_cast<float>(sc.h)) << where;
    world.Clear();
  }
}

TEST_F(EndingAndBookLayout, TheEndingsButtonsWearTheArtOfTheirLanguage) {
  const struct {
    const char* prefix;
    const char* words;  // the retry's stand-in words
  } cases[] = {{"", "もういちど"}, {"_en", "Retry"}, {"_es", "Otra vez"}};
  for (const auto& c : cases) {
    Data::prefix = c.prefix;
    GameObject* root = engine::Templates::Instantiate("prefab/Ending", world);
    Frames(1);
    for (const char* name : {"icon_retry", "icon_nimbet", "icon_tweet"}) {
      auto* face = root->transform().Find(std::string(name) + "/Background");
      ASSERT_NE(face, nullptr) << name;
      auto* sprite = face->gameObject().GetComponent<engine::UISprite>();
      EXPECT_EQ(sprite->spriteName, std::string(name) + c.prefix) << "prefix '" << c.prefix << "'";
      EXPECT_TRUE(sprite->hasSprite()) << sprite->spriteName << " is not on the atlas";
    }
    // The stand-in words speak the language too.
    auto* label = root->transform().Find("icon_retry/stand_in/label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gameObject().GetComponent<engine::TextMesh>()->text, c.words);
    world.Clear();
  }
}

// Drawn offscreen, the main screen's icons carry the words of the player's language: the
// Spanish art is on the atlas and differs from the English one where the words stand.
TEST_F(EndingAndBookLayout, SpanishPlayersSeeTheSpanishArtOfTheMainIcons) {
  engine::OffscreenRenderer* renderer = screen_test::SharedRenderer();
  if (!renderer) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
  engine::Device::SetScreenSize(540, 960);
  std::vector<std::vector<std::uint8_t>> drawn;
  std::vector<Rect> icons;
  for (const char* lang : {"en", "es"}) {
    Data::ResetForNewProcess();
    engine::Device::SetLanguage(lang);
    main_scene::Build(world);
    Frames(2);
    Manager* m = main_scene::FindManager();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Data::prefix, std::string("_") + lang);
    icons.clear();
    for (int i : {0, 1, 2}) {
      auto* sprite = m->icons[i]
                         ->transform()
                         .Find("Background")
                         ->gameObject()
                         .GetComponent<engine::UISprite>();
      EXPECT_EQ(sprite->spriteName, std::string(Manager::ICON_NAMES[i]) + "_" + lang);
      EXPECT_TRUE(sprite->hasSprite()) << sprite->spriteName << " is not on the atlas";
      icons.push_back(HitRect(*m->icons[i]->GetComponent<engine::UIButton>()));
    }
    renderer->Render(world);
    drawn.push_back(renderer->ReadPixels());
    world.Clear();
  }
  const int w = renderer->width(), h = renderer->height();
  for (std::size_t i = 0; i < icons.size(); ++i) {
    // The word plate across the icon's foot.
    const Rect& r = icons[i];
    int differ = 0;
    for (float y = r.yMin(); y < r.yMin() + r.height * 0.3f; y += 1)
      for (float x = r.xMin(); x < r.xMax(); x += 1)
        differ += Distance(PixelAt(drawn[0], w, h, x, y), PixelAt(drawn[1], w, h, x, y)) > 90;
    EXPECT_GT(differ, 30) << "icon " << Manager::ICON_NAMES[i] << " shows the English words";
  }
}

// A part's quad as drawn, in screen pixels of cam.
Rect PartRect(const KfSprite& sprite, const char* name, const engine::Camera& cam) {
  const KfPart* part = sprite.GetPart(std::string_view(name));
  EXPECT_NE(part, nullptr) << name;
  if (!part || part->_vIndex < 0) return Rect();
  const auto verts = sprite.MeshVertices();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int k = 0; k < 4; ++k) {
    Vector3 p = cam.WorldToScreenPoint(
        sprite.transform().TransformPoint(verts[static_cast<std::size_t>(part->_vIndex + k)]));
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Nothing covers a number: the experience gauge's heart stands clear of the fill and its cap
// from the first frame to the full gauge, and the book's star, even at 100%, stands clear of
// the collected share beside it, in every language.
TEST_F(EndingAndBookLayout, NothingCoversTheGaugesNumbers) {
  engine::Device::SetScreenSize(540, 960);
  main_scene::Build(world);
  Frames(2);
  const GameMain* driver = main_scene::FindGameMain();
  ASSERT_TRUE(driver && driver->exp_gauge);
  KfSprite* gauge = driver->exp_gauge->_sprite.get();
  ASSERT_TRUE(gauge && gauge->Animation());
  const engine::Camera* field = engine::Camera::main(world);
  ASSERT_NE(field, nullptr);
  for (int frame : {1, 3, 30, 150, 299}) {
    gauge->_animeFrame = static_cast<float>(frame);
    gauge->_endAnimeFrame = frame;
    Frames(1);
    const Rect heart = PartRect(*gauge, "heart", *field);
    const Rect fill = PartRect(*gauge, "fill", *field), cap = PartRect(*gauge, "cap", *field);
    EXPECT_GT(fill.width, 0) << "frame " << frame;
    EXPECT_LE(heart.xMax(), fill.xMin()) << "frame " << frame << ": the heart covers the fill";
    EXPECT_LE(heart.xMax(), cap.xMin()) << "frame " << frame << ": the heart covers the cap";
    EXPECT_GE(heart.xMin(), 0) << "frame " << frame;
  }
  world.Clear();

  if (!engine::Font::Default()) GTEST_SKIP() << "no default font here";
  for (const char* prefix : {"", "_en", "_es"}) {
    Data::prefix = prefix;
    Data::level = 12;
    Data::nimbet_enabled.fill(Data::YES);
    GameObject* root = engine::Templates::Instantiate("prefab/Book", world);
    Book* b = root->GetComponent<Book>();
    b->Open(nullptr);
    Frames(2);
    ASSERT_EQ(b->comp->text, "100%");
    const engine::Camera& cam = UiCamera();
    const Rect star = PartRect(*b->comp_gauge, "star", cam);
    const Rect number = ScreenRect(cam, b->comp->transform(), b->comp->textBounds());
    EXPECT_GT(star.width, 0) << prefix;
    EXPECT_LE(star.xMax(), number.xMin()) << "'" << prefix << "': the star covers the share";
    EXPECT_LE(number.xMax(), 540.0f) << prefix;
    world.Clear();
  }
}

// With the game's own texts at 540x960: every ending line, the long credits too, stays in
// body print on its panel, broken again where it is too wide.
TEST_F(EndingAndBookLayout, TheEndingsLinesKeepTheirPrintOnTheirPanels) {
  if (!engine::Font::Default()) GTEST_SKIP() << "no default font here";
  if (!std::filesystem::exists(DefaultAssetRoot() + "/text/ending.json"))
    GTEST_SKIP() << "the game's texts are not built here";
  engine::Device::SetScreenSize(540, 960);
  for (const char* prefix : {"", "_en", "_es"}) {
    Data::prefix = prefix;
    GameObject* root = engine::Templates::Instantiate("prefab/Ending", world);
    Ending* e = root->GetComponent<Ending>();
    Frames(1);
    const engine::Camera& cam = UiCamera();
    // GetEndingText takes no index and walks along this static position, so it is set back for
    // each language to keep step with i.
    Ending::_text_pos = 0;
    for (int i = 0; i < Ending::LINE_COUNT; ++i) {
      // The first fifteen lines go to one text and the rest to the other. This split has to match
      // the one the ending uses, or lines are measured against the wrong panel.
      engine::TextMesh* t = i < 15 ? e->ending_text.get() : e->ending_2_text.get();
      const std::string line = e->GetEndingText();
      auto* wrap = t->gameObject().GetComponent<TextWrap>();
      ASSERT_NE(wrap, nullptr);
      // Set through TextWrap and not on the mesh, so that a line that is too wide gets broken
      // before it is measured.
      wrap->Set(line);
      Vector3 o = cam.WorldToScreenPoint(t->transform().TransformPoint({0, 0, 0}));
      Vector3 em = cam.WorldToScreenPoint(t->transform().TransformPoint({0, t->characterSize, 0}));
      // The distance between the text's origin and a point one characterSize above it is the
      // height of an em on screen. Origin 300 and top 324 give 24 pixels, which passes; this
      // catches text that was shrunk to fit instead of wrapped.
      EXPECT_GE(std::abs(em.y - o.y), 20.0f) << "'" << prefix << "' line " << i;
      // Relies on the text being a direct child of its panel's sprite.
      auto* panel = t->transform().parent()->gameObject().GetComponent<engine::UISprite>();
      Rect box = ScreenRect(cam, panel->transform(), panel->localRect());
      Rect r = ScreenRect(cam, t->transform(), t->textBounds());
      EXPECT_TRUE(r.xMin() >= box.xMin() && r.xMax() <= box.xMax() && r.yMin() >= box.yMin() &&
                  r.yMax() <= box.yMax())
          << "'" << prefix << "' line " << i << " leaves its panel";
    }
    world.Clear();
  }
}

// With the game's own texts at 540x960: the description in body print (20 pixels or more)
// inside its panel, and the link row centred on the buttons it shows.
TEST_F(EndingAndBookLayout, TheBookSetsItsDescriptionInBodyPrintAndCentresItsLinkRow) {
  if (!engine::Font::Default()) GTEST_SKIP() << "no default font here";
  if (!std::filesystem::exists(DefaultAssetRoot() + "/text/book.json"))
    GTEST_SKIP() << "the game's texts are not built here";
  engine::Device::SetScreenSize(540, 960);
  for (const char* prefix : {"", "_en", "_es"}) {
    // Page 12 is the one that shows the retry button, so the row is also checked with a different
    // set of buttons.
    for (int level : {0, 6, 11, 12}) {
      const std::string where = std::string("'") + prefix + "' page " + std::to_string(level);
      Data::prefix = prefix;
      Data::level = level;
      // Unlocks each entry, so that the pages show their full description whatever the defaults
      // are.
      Data::nimbet_enabled.fill(Data::YES);
      GameObject* root = engine::Templates::Instantiate("prefab/Book", world);
      Book* b = root->GetComponent<Book>();
      b->Open(nullptr);
      Frames(2);
      const engine::Camera& cam = UiCamera();
      // One em of the description in screen pixels.
      Vector3 o = cam.WorldToScreenPoint(b->desc->transform().TransformPoint({0, 0, 0}));
      Vector3 e = cam.WorldToScreenPoint(
          b->desc->transform().TransformPoint({0, b->desc->characterSize, 0}));
      EXPECT_GE(std::abs(e.y - o.y), 20.0f) << where;
      auto* panel = b->desc->transform().parent()->gameObject().GetComponent<engine::UISprite>();
      Rect box = ScreenRect(cam, panel->transform(), panel->localRect());
      Rect text = ScreenRect(cam, b->desc->transform(), b->desc->textBounds());
      EXPECT_TRUE(text.xMin() >= box.xMin() && text.xMax() <= box.xMax() &&
                  text.yMin() >= box.yMin() && text.yMax() <= box.yMax())
          << where << ": the description leaves its panel";
      // The shown link buttons: the same margin on the left and on the right.
      float left = 1e9f, right = -1e9f;
      int shown = 0;
      for (const char* name : {"b_retry", "b_review", "b_tobbin", "b_event", "b_game", "b_info"}) {
        auto* btn = root->transform().Find(name)->gameObject().GetComponent<engine::UIButton>();
        // Hidden buttons must not count: the row is centred on what is shown, not on all six
        // places.
        if (!btn->usable()) continue;
        Rect r = HitRect(*btn);
        left = std::min(left, r.xMin());
        right = std::max(right, r.xMax());
        ++shown;
      }
      EXPECT_GE(shown, 4) << where;
      // The left margin is `left`, the right one 540 - right: a row from 60 to 480 has 60 on both
      // sides. The tolerance allows for rounding.
      EXPECT_NEAR(left, 540.0f - right, 1.5f) << where << ": the row is off centre";
      EXPECT_GE(left, 8.0f) << where << ": the row touches the screen's edge";
      EXPECT_EQ(root->transform().Find("b_retry")->gameObject().activeSelf(), level == 12) << where;
      // Cleared after each page, so that the next book is built from the new prefix and level and
      // its camera is the one UiCamera finds.
      world.Clear();
    }
  }
}

}  // namespace
