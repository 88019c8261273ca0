// The ending and the book as the app builds them: laid out for 540x960 and fitted to other
// screens, every text inside its panel in the three languages (with the game's own texts
// when they are built, and with long lines of each script), every button on screen and at
// least a thumb wide, and, drawn offscreen, the panels, texts and buttons where they stand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/main_scene.h"
#include "app/templates/dialog_kit.h"
#include "app/templates/screen_templates.h"
#include "engine/core/context.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/host/offscreen_renderer.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/store/memory_store.h"
#include "engine/store/store.h"
#include "engine/ui/font.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_sprite.h"
#include "game/data.h"
#include "shell/book.h"
#include "shell/ending.h"
#include "shell/text_fit.h"
#include "shell/text_tables.h"
#include "tests/shell/offscreen_fixture.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector3;

struct Screen {
  int w, h;
};
constexpr Screen kScreens[] = {{540, 960}, {1080, 2400}, {1536, 2048}, {720, 1280}, {480, 640}};
constexpr const char* kPrefixes[] = {"", "_en", "_es"};

// Text of n repetitions of a word, broken into lines of about per_line characters.
std::string Lines(const std::string& word, int words_per_line, int lines) {
  std::string s;
  for (int l = 0; l < lines; ++l) {
    for (int i = 0; i < words_per_line; ++i) s += word;
    if (l + 1 < lines) s += "\n";
  }
  return s;
}

// Wraps a string as a JSON string. Only line breaks and quotes are escaped, so the text passed in
// must hold no backslash or other control character; UTF-8 bytes go through as they are.
std::string Json(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n')
      out += "\\n";
    else if (c == '"')
      out += "\\\"";
    else
      out += c;
  }
  return out + "\"";
}

// Texts as long as the tables may hold: Japanese lines of about 20 full-width characters,
// English and Spanish ones of about 55 characters.
void WriteLongTexts(const std::string& root) {
  std::filesystem::create_directories(root + "/text");
  // Eleven times the five characters of "Wmgo " make the 55 of a Latin line, the last space
  // included. Each line ends in a break, so cells put one after another stay on lines of their
  // own.
  const std::string ja_line = Lines("あ", 20, 1) + "\n", latin_line = Lines("Wmgo ", 11, 1) + "\n";
  auto row = [](const std::string& line, int cells) {
    std::string s = "[";
    for (int c = 0; c < cells; ++c) s += (c ? "," : "") + Json(line);
    return s + "]";
  };
  auto table = [&](const std::string& line, int cells) {
    std::string s = "[";
    // Thirteen rows cover pages 0 to 12, and with every cell of a language equal the text is as
    // long on whichever page is opened.
    for (int r = 0; r < 13; ++r) s += (r ? "," : "") + row(line, cells);
    return s + "]";
  };
  std::ofstream(root + "/text/book.json")
      << "{\"ja\":" << table(ja_line, 8) << ",\"en\":" << table(latin_line, 8)
      << ",\"es\":" << table(latin_line, 10) << "}";
  auto lines = [](const std::string& line) {
    std::string s = "[";
    for (int i = 0; i < 21; ++i) s += (i ? "," : "") + Json(line);
    return s + "]";
  };
  // Three lines in one entry. The quotation marks belong to the text and lengthen its first and
  // last line by one character, 18 to 19 for Japanese.
  std::ofstream(root + "/text/ending.json")
      << "{\"ja\":" << lines("「" + Lines("あ", 18, 3) + "」")
      << ",\"en\":" << lines("\"" + Lines("Wmgo ", 8, 3) + "\"")
      << ",\"es\":" << lines("\"" + Lines("Wmgo ", 8, 3) + "\"") << "}";
}

// Where the long texts are written: a folder of this process's own.
std::string LongTextsDir() {
  return ::testing::TempDir() + "/screens_long_texts_" + std::to_string(::getpid());
}

class EndingAndBookScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    RegisterScreenTemplates();
    engine::Store::SetCurrent(std::make_shared<engine::MemoryStore>());
  }
  void TearDown() override { world.Clear(); }
  void UseTexts(const std::string& root) {
    engine::Resources::SetRoot(root);
    TextTables::ResetForNewProcess();
  }
  // The book opened on the last form with every form reached: the longest texts.
  GameObject* OpenBook(int page) {
    Data::level = page;
    Data::game_turn = 998;
    Data::total_nimbet_count = 999999;
    Data::nimbet_enabled.fill(Data::YES);
    GameObject* root = engine::Templates::Instantiate("prefab/Book", world);
    root->GetComponent<Book>()->Open(nullptr);
    Frames(2);
    return root;
  }
  // The ending with a dialogue line and a tableau line up, and every button shown.
  GameObject* OpenEnding() {
    GameObject* root = engine::Templates::Instantiate("prefab/Ending", world);
    Ending* e = root->GetComponent<Ending>();
    e->StartEnding(nullptr);
    Frames(1);
    Ending::_text_pos = 0;
    e->ending_text->text = e->GetEndingText();
    e->ending_2_text->text = e->GetEndingText();
    TextFit::FitOn(e->ending_text.get());
    TextFit::FitOn(e->ending_2_text.get());
    EXPECT_FALSE(e->ending_text->text.empty());
    EXPECT_FALSE(e->ending_2_text->text.empty());
    for (auto* o : {&e->black_panel, &e->last_panel, &e->icon_retry, &e->icon_nimbet,
                    &e->icon_tweet, &e->update_info})
      (*o)->SetActive(true);
    Frames(2);
    return root;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(1.0f / 60);
  }
  static Rect ScreenRect(const engine::Camera& cam, const engine::Transform& t, const Rect& r) {
    Vector3 a = cam.WorldToScreenPoint(t.TransformPoint({r.xMin(), r.yMin(), 0}));
    Vector3 b = cam.WorldToScreenPoint(t.TransformPoint({r.xMax(), r.yMax(), 0}));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
  }
  static bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.xMin() >= outer.xMin() - slack && inner.yMin() >= outer.yMin() - slack &&
           inner.xMax() <= outer.xMax() + slack && inner.yMax() <= outer.yMax() + slack;
  }
  // The panel a text stands on: the nearest ancestor with a sprite, else the page.
  static const engine::UISprite* PanelOf(const engine::TextMesh& t, const GameObject& root) {
    for (engine::Transform* p = t.transform().parent(); p; p = p->parent())
      if (auto* s = p->gameObject().GetComponent<engine::UISprite>()) return s;
    if (engine::Transform* page = root.transform().Find("page"))
      return page->gameObject().GetComponent<engine::UISprite>();
    return nullptr;
  }

  // Every shown text inside its panel and on screen; every button on screen and a thumb wide.
  void CheckLayout(GameObject* root, const std::string& where, const Screen& sc) {
    const engine::Camera* cam = engine::UICamera::FirstCamera(world);
    ASSERT_NE(cam, nullptr);
    const Rect screen(0, 0, static_cast<float>(sc.w), static_cast<float>(sc.h));
    // Pixels per layout unit. With an active height of 1200, a screen 2400 pixels high gives 2.
    // The camera has to hang directly below the object with the UI root.
    const float px_per_virtual =
        static_cast<float>(sc.h) /
        static_cast<float>(
            cam->transform().parent()->gameObject().GetComponent<engine::UIRoot>()->activeHeight());
    int texts = 0;
    for (engine::TextMesh* t : root->GetComponentsInChildren<engine::TextMesh>()) {
      if (t->text.empty()) continue;
      const engine::UISprite* panel = PanelOf(*t, *root);
      ASSERT_NE(panel, nullptr) << where << ": " << t->gameObject().name();
      Rect text = ScreenRect(*cam, t->transform(), t->textBounds());
      Rect box = ScreenRect(*cam, panel->transform(), panel->localRect());
      EXPECT_TRUE(Inside(text, box))
          << where << ": " << t->gameObject().name() << " \"" << t->text << "\" leaves its panel";
      EXPECT_TRUE(Inside(text, screen)) << where << ": " << t->gameObject().name();
      ++texts;
    }
    EXPECT_GE(texts, 2) << where;
    int buttons = 0;
    for (engine::UIButton* b : root->GetComponentsInChildren<engine::UIButton>()) {
      if (b->gameObject().name() == "shade") continue;
      // The hit area is given by centre and size, and Rect wants its lower corner: a centre of 0
      // and a width of 80 give -40 to 40.
      Rect hit(b->hitCenter.x - b->hitSize.x / 2, b->hitCenter.y - b->hitSize.y / 2, b->hitSize.x,
               b->hitSize.y);
      Rect r = ScreenRect(*cam, b->transform(), hit);
      EXPECT_TRUE(Inside(r, screen)) << where << ": " << b->gameObject().name();
      // Dividing brings the pixels back to layout units, so one minimum serves all screens; the
      // shorter side decides.
      EXPECT_GE(std::min(r.width, r.height) / px_per_virtual, dialog_kit::kMinButton - 0.5f)
          << where << ": " << b->gameObject().name();
      ++buttons;
    }
    EXPECT_GE(buttons, 4) << where;
  }

  engine::OwnContext context;  // the test's own, as a new process has
  engine::World world;
};

// Each folder of texts gives 60 layouts: five screens, three languages, and for each of those
// three book pages and the ending.
TEST_F(EndingAndBookScreens, TextsStayInTheirPanelsAndButtonsAreOnScreenAndLargeEnough) {
  if (!engine::Font::Default()) GTEST_SKIP() << "no default font here";
  std::string long_root = LongTextsDir();
  WriteLongTexts(long_root);
  std::vector<std::string> roots = {long_root};
  // The game's own texts, once they are built beside the program.
  if (std::filesystem::exists(DefaultAssetRoot() + "/text/book.json"))
    roots.push_back(DefaultAssetRoot());
  for (const std::string& texts : roots) {
    for (const Screen& sc : kScreens) {
      for (const char* prefix : kPrefixes) {
        UseTexts(texts);
        engine::Device::SetScreenSize(sc.w, sc.h);
        Data::prefix = prefix;
        std::string where =
            texts + " " + prefix + " " + std::to_string(sc.w) + "x" + std::to_string(sc.h);
        for (int page : {0, 7, 12}) {
          CheckLayout(OpenBook(page), where + " book page " + std::to_string(page), sc);
          // The old screen has to go before the next is built, or FirstCamera could answer with
          // its camera and the new one would be measured through it.
          world.Clear();
        }
        CheckLayout(OpenEnding(), where + " ending", sc);
        world.Clear();
      }
    }
  }
}

using screen_test::SharedRenderer;

using screen_test::Brightness;
using screen_test::Distance;
using screen_test::Pixel;
using screen_test::PixelAt;

// Pixels in a text's box darker (ink) or lighter (light) than the given level.
int CountInText(const std::vector<std::uint8_t>& rgba, int w, int h, const Rect& tb, bool dark,
                int level) {
  int n = 0;
  for (float y = tb.yMin(); y < tb.yMax(); y += 2)
    for (float x = tb.xMin(); x < tb.xMax(); x += 2) {
      int b = Brightness(PixelAt(rgba, w, h, x, y));
      if (dark ? b < level : b > level) ++n;
    }
  return n;
}

// Adds a camera with a sky colour behind the screens, so that a gap in a panel shows as that
// colour in the picture.
class DrawnScreens : public EndingAndBookScreens {
 protected:
  void SetUp() override {
    EndingAndBookScreens::SetUp();
    renderer_ = SharedRenderer();
    if (!renderer_) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    if (!engine::Font::Default()) GTEST_SKIP() << "no default font here";
    engine::Device::SetScreenSize(540, 960);
    GameObject* cam_obj = world.CreateObject("Main Camera");
    cam_obj->transform().localPosition = {0, 0, -10};
    auto* field = cam_obj->AddComponent<engine::Camera>();
    field->backgroundColor = {0.55f, 0.80f, 0.95f, 1};  // a light sky
    // All layers but the one of the UI, so this camera gives only the background and does not draw
    // the panels a second time.
    field->cullingMask = ~(1 << main_scene::kUiLayer);
    UseTexts(LongTextsDir());
    WriteLongTexts(LongTextsDir());
  }
  std::vector<std::uint8_t> Draw(const char* env) {
    renderer_->Render(world);
    // The variable names the file to write. No frame runs in between, so the pixels read back show
    // the same state as the picture.
    if (const char* out = std::getenv(env)) renderer_->RenderToPng(world, out);
    return renderer_->ReadPixels();
  }
  Rect TextBox(GameObject* root, const char* path) {
    auto* t = root->transform().Find(path)->gameObject().GetComponent<engine::TextMesh>();
    return ScreenRect(*engine::UICamera::FirstCamera(world), t->transform(), t->textBounds());
  }
  engine::OffscreenRenderer* renderer_ = nullptr;
};

TEST_F(DrawnScreens, TheBookShowsItsPageTextsAndButtons) {
  Data::prefix = "_en";
  GameObject* root = OpenBook(4);
  std::vector<std::uint8_t> rgba = Draw("NIMBET_BOOK_PNG");
  const int w = renderer_->width(), h = renderer_->height();
  ASSERT_EQ(rgba.size(), static_cast<std::size_t>(w) * h * 4);
  const engine::Camera* cam = engine::UICamera::FirstCamera(world);
  // The page is light; the sky does not show through it.
  Pixel page = PixelAt(rgba, w, h, 20, h / 2.0f);
  EXPECT_GT(Brightness(page), 200);
  EXPECT_GT(Distance(page, Pixel{140, 204, 242}), 40);
  // Dark ink in the status, turn, counter and description boxes.
  for (const char* path :
       {"stats_panel/status", "stats_panel/turn", "stats_panel/counter", "desc_panel/desc", "comp"})
    EXPECT_GT(CountInText(rgba, w, h, TextBox(root, path), true, 120), 20) << path;
  // Each button's face (or its stand-in) differs from the page around it.
  for (const char* name : {"b_back", "b_vol", "b_prev", "b_next", "b_retry", "b_review", "b_tobbin",
                           "b_event", "b_game", "b_info"}) {
    auto* b = root->transform().Find(name)->gameObject().GetComponent<engine::UIButton>();
    if (!b->usable()) continue;  // the retry button shows only at the last form
    Vector3 c = cam->WorldToScreenPoint(b->hitWorldCenter());
    Pixel p = PixelAt(rgba, w, h, c.x + b->hitSize.x * 0.3f, c.y);
    EXPECT_GT(Distance(p, page), 40) << name;
  }
}

TEST_F(DrawnScreens, TheEndingShowsLightLinesOnDarkPanelsAndItsButtons) {
  Data::prefix = "";
  GameObject* root = OpenEnding();
  root->GetComponent<Ending>()->last_panel->SetActive(false);  // the dialogue part
  std::vector<std::uint8_t> rgba = Draw("NIMBET_ENDING_PNG");
  const int w = renderer_->width(), h = renderer_->height();
  const engine::Camera* cam = engine::UICamera::FirstCamera(world);
  auto* panel =
      root->transform().Find("black_panel")->gameObject().GetComponent<engine::UISprite>();
  Rect box = ScreenRect(*cam, panel->transform(), panel->localRect());
  Pixel fill = PixelAt(rgba, w, h, box.xMin() + 6, box.y + 6);
  EXPECT_LT(Brightness(fill), 80) << "the dialogue panel is dark";
  EXPECT_GT(CountInText(rgba, w, h, TextBox(root, "black_panel/ending_text"), false, 180), 50);
  // Above the panels the field shows through.
  Pixel sky = PixelAt(rgba, w, h, w / 2.0f, h - 40.0f);
  EXPECT_GT(Brightness(sky), 150);
  for (const char* name : {"icon_retry", "icon_nimbet", "icon_tweet"}) {
    auto* b = root->transform().Find(name)->gameObject().GetComponent<engine::UIButton>();
    Vector3 c = cam->WorldToScreenPoint(b->hitWorldCenter());
    EXPECT_GT(Distance(PixelAt(rgba, w, h, c.x + b->hitSize.x * 0.3f, c.y), sky), 40) << name;
  }
}

}  // namespace
