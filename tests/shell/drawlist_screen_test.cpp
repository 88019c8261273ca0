// The book's page and the ending's screens as the app builds them from the game's own assets,
// checked without pixels: a recording null renderer writes each screen's draw calls as text
// (what is drawn, where, with which texture, region and colour, in drawing order) and the test
// compares that text with the copy stored in tests/shell/drawlists/, at three screen sizes
// and in the three languages.
//
// After a change that is meant to move what these screens draw, write the stored copies again
// and read their diff before committing them:
//   NIMBET_UPDATE_DRAWLISTS=1 build/bin/shell_screen_test --gtest_filter='*DrawLists*'
// (or NIMBET_UPDATE_DRAWLISTS=1 ctest --test-dir build -R DrawLists).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "anim/bind/kf_shader_manager.h"
#include "anim/player/kf_sprite.h"
#include "app/game_session.h"
#include "engine/core/device.h"
#include "engine/render/null/draw_list_recorder.h"
#include "engine/render/shader.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_sprite.h"
#include "game/data.h"
#include "shell/book.h"
#include "shell/ending.h"
#include "tests/shell/app_screens_fixture.h"

namespace {

struct Case {
  const char* screen;  // "book" or "ending"
  int width, height;
  const char* lang;
};

std::string CaseName(const Case& c) {
  return std::string(c.screen) + "_" + std::to_string(c.width) + "x" + std::to_string(c.height) +
         "_" + c.lang;
}
void PrintTo(const Case& c, std::ostream* os) {
  *os << CaseName(c);
}

// What each renderer shows: a text's words (its glyphs summed up: their places on the font's
// atlas depend on every text set before), a sprite's name, an animation and its frame.
engine::DrawListRecorder::Note Describe(const engine::Renderer& r) {
  if (auto* text = dynamic_cast<const engine::TextMesh*>(&r)) return {text->text, false};
  if (auto* sprite = dynamic_cast<const engine::UISprite*>(&r)) return {sprite->spriteName, true};
  if (auto* anim = r.gameObject().GetComponent<KfSprite>()) {
    const std::string name = anim->Animation() ? anim->Animation()->name : "";
    return {name + " frame " + engine::DrawListRecorder::Number(anim->_animeFrame, 1), true};
  }
  return {};
}

// The first line where two texts part, as "line N: expected ... / drawn ...".
std::string FirstDifference(const std::string& expected, const std::string& drawn) {
  std::istringstream a(expected), b(drawn);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool more_a = static_cast<bool>(std::getline(a, la));
    const bool more_b = static_cast<bool>(std::getline(b, lb));
    if (!more_a && !more_b) return "";
    if (!more_a) la = "(the end)";
    if (!more_b) lb = "(the end)";
    if (la != lb || !more_a || !more_b)
      return "line " + std::to_string(n) + ":\n  stored: " + la + "\n  drawn:  " + lb;
  }
}

class DrawLists : public screen_test::AppScreens, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    AppScreens::SetUp();
    // The animation runtime's shaders by name, as the headless game has them (drawn or not,
    // the draw list names them).
    for (const std::string& name : KfShaderManager::AllShaderNames())
      if (!engine::Shader::Find(name))
        engine::Shader::Register(std::make_shared<engine::Shader>(name));
    const Case& c = GetParam();
    engine::Device::SetScreenSize(c.width, c.height);
    engine::Device::SetLanguage(c.lang);
    Data::Init();
  }
  // The frame as drawn now, under a heading.
  void Record(const std::string& heading) {
    recorder_.Render(world);
    text_ += "# " + heading + "\n" + recorder_.text();
  }

  // The last form's page, every form reached: the retry button shows, and the share is 100%.
  void RecordBook() {
    Data::level = Data::LEVEL_MAX - 1;
    Data::nimbet_enabled.fill(Data::YES);
    engine::GameObject* root = engine::Templates::Instantiate("prefab/Book", world);
    ASSERT_NE(root, nullptr);
    root->GetComponent<Book>()->Open(nullptr);
    Frames(2);
    Record("the book at the last form");
    // A page back: the arrows and the marker change, the creature and its texts with them.
    root->GetComponent<Book>()->OnClickPrev();
    Frames(2);
    Record("the page before");
  }

  // The ending's first line on its dark panel, then its final tableau with the credits line.
  void RecordEnding() {
    engine::GameObject* root = engine::Templates::Instantiate("prefab/Ending", world);
    ASSERT_NE(root, nullptr);
    root->GetComponent<Ending>()->StartEnding(nullptr);
    Frames(486);  // 8.1 s
    Record("the ending at 8.1 s: the first line");
    Frames(11'700 - 486);  // 195 s
    Record("the ending at 195 s: the final tableau");
  }

  engine::DrawListRecorder recorder_{Describe};
  std::string text_;
};

TEST_P(DrawLists, MatchTheStoredCopy) {
  const Case& c = GetParam();
  ASSERT_TRUE(std::filesystem::exists(DefaultAssetRoot() + "/text/book.json"))
      << "the game's assets are not built in " << DefaultAssetRoot();
  if (std::string(c.screen) == "book")
    RecordBook();
  else
    RecordEnding();
  if (HasFatalFailure()) return;
  const std::string file =
      std::string(NIMBET_SOURCE_DIR) + "/tests/shell/drawlists/" + CaseName(c) + ".txt";
  const char* update = std::getenv("NIMBET_UPDATE_DRAWLISTS");
  if (update && *update && std::string(update) != "0") {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text_;
    ASSERT_TRUE(out.flush()) << "cannot write " << file;
    std::printf("wrote %s\n", file.c_str());
    return;
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "no stored draw list " << file
                  << "; write it with NIMBET_UPDATE_DRAWLISTS=1 (see the top of this test)";
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (stored != text_)
    ADD_FAILURE() << CaseName(c) << " draws otherwise than " << file << ", first at "
                  << FirstDifference(stored, text_)
                  << "\n(if the change is meant, write the copies again with "
                     "NIMBET_UPDATE_DRAWLISTS=1: see the top of this test)";
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const char* screen : {"book", "ending"})
    for (auto [w, h] : {std::pair{540, 960}, std::pair{768, 1024}, std::pair{1080, 2340}})
      for (const char* lang : {"ja", "en", "es"}) cases.push_back({screen, w, h, lang});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Screens, DrawLists, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return CaseName(info.param);
                         });

}  // namespace
