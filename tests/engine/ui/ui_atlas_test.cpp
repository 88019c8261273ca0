/*
 * Checks that an atlas loads from a JSON file and its picture into named sprites, and that the
 * sprite widget draws them and keeps up with changes. The fixture makes a folder holding a 64 x 32
 * icons.png, and Write puts the JSON beside it, so the texture name inside the JSON is found
 * relative to that folder. The widget tests build their atlases in memory instead. The last test
 * goes through Resources, whose root outlives one test and is therefore put back.
 */
#include "engine/ui/ui_atlas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_sprite.h"

namespace engine {
namespace {

class UIAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ::testing::TempDir() + "/ui_atlas_test_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Tests run in parallel processes: each has a folder of its own.
    std::filesystem::create_directories(dir);
    std::vector<std::uint8_t> px(64 * 32 * 4, 255);
    ASSERT_TRUE(Texture::SavePng(dir + "/icons.png", 64, 32, px));
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& json) {
    std::string f = dir + "/" + name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // returned path is opened.
    std::ofstream(f) << json;
    return f;
  }
  std::string dir;
};

// The rectangle is in pixels from the picture's top left, while uvs count upward from the bottom.
// For [0, 0, 32, 8] on 64 x 32: width 32 / 64 = 0.5, height 8 / 32 = 0.25, and y = 1 - (0 + 8) /
// 32 = 0.75.
TEST_F(UIAtlasTest, LoadsRectanglesWithUvsUpward) {
  auto atlas = UIAtlas::Load(
      Write("icons.json", R"({"texture": "icons.png", "sprites": {"b_yes": [0, 0, 32, 8]}})"));
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->name(), "icons");
  const UIAtlasSprite* s = atlas->GetSprite("b_yes");
  ASSERT_TRUE(s);
  EXPECT_FLOAT_EQ(s->uv.x, 0);
  EXPECT_FLOAT_EQ(s->uv.y, 0.75f);  // the top quarter of the picture
  EXPECT_FLOAT_EQ(s->uv.width, 0.5f);
  EXPECT_FLOAT_EQ(s->uv.height, 0.25f);
  EXPECT_EQ(atlas->GetSprite("b_no"), nullptr);
  EXPECT_EQ(atlas->material()->mainTexture, atlas->texture());
  EXPECT_EQ(atlas->material()->shader->name(), "UI/Default");
}

// An atlas whose picture has a packed twin reads the twin, and decodes it when first drawn.
TEST_F(UIAtlasTest, APackedPictureIsDecodedWhenFirstWanted) {
  std::vector<std::uint8_t> px(64 * 32 * 4);
  // A varied pattern, alpha included, so that the final comparison would notice swapped rows,
  // swapped channels or lost precision; a plain white picture would hide them.
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 13);
  ASSERT_TRUE(Texture::SavePng(dir + "/packed.png", 64, 32, px));
  std::ifstream in(dir + "/packed.png", std::ios::binary);
  const std::string png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string packed, error;
  ASSERT_TRUE(Texture::EncodePacked(64, 32, px, png, &packed, &error)) << error;
  // The twin sits beside the picture under the same stem with the extension .tex; the JSON still
  // names the .png.
  std::ofstream(dir + "/packed.tex", std::ios::binary) << packed;
  auto atlas = UIAtlas::Load(
      Write("packed.json", R"({"texture": "packed.png", "sprites": {"b_yes": [0, 0, 32, 8]}})"));
  ASSERT_TRUE(atlas);
  ASSERT_TRUE(atlas->GetSprite("b_yes"));
  // Loading and looking up a sprite need only the picture's size, so the pixels are still
  // undecoded here; EnsurePixels then decodes them.
  EXPECT_TRUE(atlas->texture()->pixelsPending());
  ASSERT_TRUE(atlas->texture()->EnsurePixels());
  EXPECT_EQ(atlas->texture()->pixels, px);
}

TEST_F(UIAtlasTest, BadFilesAreOneClearError) {
  struct Case {
    const char* what;
    std::string json;
    const char* mentions;
  } cases[] = {
      {"not json", "{oops", "needs a \"texture\""},
      {"no sprites", R"({"texture": "icons.png"})", "needs a \"texture\""},
      {"missing png", R"({"texture": "nope.png", "sprites": {}})", "nope.png"},
      {"short rect", R"({"texture": "icons.png", "sprites": {"a": [0, 0, 4]}})", "\"a\""},
      {"off the texture", R"({"texture": "icons.png", "sprites": {"b": [60, 0, 8, 8]}})", "\"b\""},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so the count below covers one load only.
    LogCapture log;
    EXPECT_FALSE(UIAtlas::Load(Write("bad.json", c.json))) << c.what;
    // Must be an ASSERT: the next line indexes the first log line.
    ASSERT_EQ(log.lines().size(), 1u) << c.what;
    EXPECT_NE(log.lines()[0].text.find(c.mentions), std::string::npos) << log.lines()[0].text;
  }
}

TEST_F(UIAtlasTest, SpriteWidgetDrawsItsSpriteTinted) {
  auto atlas = std::make_shared<UIAtlas>("a", std::make_shared<Texture>("t", 64, 32));
  ASSERT_TRUE(atlas->AddSprite("icon", Rect(0, 0, 16, 8)));
  World world;
  auto* s = world.CreateObject("icon")->AddComponent<UISprite>();
  s->atlas = atlas;
  s->spriteName = "icon";
  s->color = {1, 1, 1, 0.3f};
  // m is read again after later drawMesh calls, so the test also relies on the widget updating one
  // mesh in place.
  const Mesh* m = s->drawMesh();
  ASSERT_EQ(m->vertexCount(), 4);
  // One unit per pixel: a 16 x 8 sprite spans -8..8 and -4..4, and vertex 0 is its top left
  // corner.
  EXPECT_EQ(m->vertices()[0], Vector3(-8, 4, 0));  // the sprite's own size, centred
  EXPECT_EQ(m->colors()[2].a, 0.3f);
  EXPECT_EQ(s->sharedMaterial(), atlas->material());
  std::uint64_t v = m->colorsVersion();
  s->drawMesh();
  EXPECT_EQ(m->colorsVersion(), v) << "nothing changed: the mesh is left alone";
  s->SetAlpha(1);
  s->drawMesh();
  EXPECT_EQ(m->colors()[0].a, 1.0f);

  LogCapture log;
  s->spriteName = "missing";
  EXPECT_EQ(s->drawMesh()->vertexCount(), 0);
  // A second draw with the same missing name must stay silent, otherwise a widget would log on
  // every frame.
  s->drawMesh();
  EXPECT_EQ(log.Count("missing", LogLevel::Warning), 1);
}

// The widget keeps the sprite it looked up, but follows a change of name, a sprite added or
// replaced on its atlas, and another atlas.
TEST_F(UIAtlasTest, SpriteWidgetFollowsItsAtlasAndName) {
  auto atlas = std::make_shared<UIAtlas>("a", std::make_shared<Texture>("t", 64, 32));
  World world;
  auto* s = world.CreateObject("icon")->AddComponent<UISprite>();
  s->atlas = atlas;
  s->spriteName = "late";
  // This failed look-up must not be remembered for good: the sprite is added to the same atlas
  // right after it.
  EXPECT_FALSE(s->hasSprite());
  ASSERT_TRUE(atlas->AddSprite("late", Rect(0, 0, 16, 8)));
  EXPECT_TRUE(s->hasSprite()) << "a sprite added after the first look-up is found";
  EXPECT_EQ(s->size(), Vector2(16, 8));
  ASSERT_TRUE(atlas->AddSprite("late", Rect(0, 0, 20, 10)));
  EXPECT_EQ(s->size(), Vector2(20, 10)) << "a replaced sprite is drawn at its new size";
  ASSERT_TRUE(atlas->AddSprite("other", Rect(0, 0, 4, 2)));
  s->spriteName = "other";
  EXPECT_EQ(s->size(), Vector2(4, 2));
  auto second = std::make_shared<UIAtlas>("b", std::make_shared<Texture>("t", 64, 32));
  // The same sprite name with another size, so only noticing the change of atlas, not of name,
  // gives the right answer.
  ASSERT_TRUE(second->AddSprite("other", Rect(0, 0, 6, 6)));
  s->atlas = second;
  EXPECT_EQ(s->size(), Vector2(6, 6));
  s->atlas = nullptr;
  EXPECT_FALSE(s->hasSprite());
}

}  // namespace
}  // namespace engine

#include "engine/resources/resources.h"
#include "engine/ui/ui_atlas_loader.h"

namespace engine {
namespace {

// The resource path "icons" stands for icons.atlas.json under the root; the registered loader
// supplies the ending.
TEST_F(UIAtlasTest, AtlasesLoadByPath) {
  Write("icons.atlas.json", R"({"texture": "icons.png", "sprites": {"b_no": [32, 0, 32, 32]}})");
  std::string old_root = Resources::root();
  Resources::Reset();
  Resources::SetRoot(dir);
  RegisterUiAtlasLoader();
  auto atlas = Resources::Load<UIAtlas>("icons");
  ASSERT_TRUE(atlas);
  EXPECT_TRUE(atlas->GetSprite("b_no"));
  // Drops what was loaded from this test's folder before the old root returns, as TearDown deletes
  // the folder.
  Resources::Reset();
  Resources::SetRoot(old_root);
}

}  // namespace
}  // namespace engine
