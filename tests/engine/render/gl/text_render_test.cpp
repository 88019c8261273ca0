// Text meshes drawn by the GL renderer: the glyphs land inside the text's box and nowhere else.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/gui.h"
#include "engine/ui/text_mesh.h"
#include "gl_test_scene.h"

namespace engine::gltest {
namespace {

using TextRenderTest = GlSceneTest;

bool Differs(Color a, Color b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.05f;
}

TEST_F(TextRenderTest, GlyphsCoverTheirBoxAndNothingOutside) {
  if (!Font::Default()) GTEST_SKIP() << "the IPA Gothic font is not installed";
  GameObject* obj = world.CreateObject("label");
  obj->transform().localPosition = {-0.8f, 0.6f, 0};
  auto* text = obj->AddComponent<TextMesh>();
  text->text = "Nimbet\nあいう";
  text->characterSize = 0.25f;  // 8 pixels per em at 32 pixels per unit
  text->SetColor({1, 1, 0, 1});
  Draw();
  Rect b = text->textBounds();
  ASSERT_GT(b.width, 0);
  ASSERT_GT(b.height, 0);
  // The box in pixels: one unit is 32 pixels, the origin at the centre of the screen.
  auto px = [](float world) { return 32.0f + world * 32.0f; };
  float x0 = px(-0.8f + b.xMin()), x1 = px(-0.8f + b.xMax());
  float y0 = px(0.6f + b.yMin()), y1 = px(0.6f + b.yMax());
  int inside = 0, covered = 0, outside_hits = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      bool hit = Differs(At(x, y), background);
      bool in = x + 1 >= x0 && x <= x1 && y + 1 >= y0 && y <= y1;
      if (in) {
        ++inside;
        covered += hit ? 1 : 0;
      } else if (hit) {
        ++outside_hits;
      }
    }
  }
  EXPECT_EQ(outside_hits, 0);
  EXPECT_GT(covered, inside / 10) << "the glyphs fill part of their box";
  // The text is drawn in its material colour.
  bool yellow = false;
  for (int y = 0; y < kSize && !yellow; ++y)
    for (int x = 0; x < kSize && !yellow; ++x) yellow = Near(At(x, y), {1, 1, 0, 1}, 0.1f);
  EXPECT_TRUE(yellow);
}

TEST_F(TextRenderTest, EmptyTextDrawsNothing) {
  world.CreateObject("empty")->AddComponent<TextMesh>();
  Draw();
  for (int y = 0; y < kSize; y += 7)
    for (int x = 0; x < kSize; x += 7) EXPECT_TRUE(Near(At(x, y), background));
}

}  // namespace
}  // namespace engine::gltest

namespace engine::gltest {
namespace {

TEST_F(TextRenderTest, OverlayLabelsShowOnceAtTheirPixelRectangle) {
  if (!Font::Default()) GTEST_SKIP() << "the IPA Gothic font is not installed";
  GUI::Label(Rect(4, 4, 60, 20), "FPS 60");  // origin top-left
  Draw();
  EXPECT_EQ(renderer->gui().shownCount(), 1);
  int top = 0, bottom = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (Differs(At(x, y), background)) (y >= kSize - 24 ? top : bottom) += 1;
  EXPECT_GT(top, 10) << "the label is drawn near the top edge";
  EXPECT_EQ(bottom, 0);
  Draw();  // the labels were used up by the frame that showed them
  EXPECT_EQ(renderer->gui().shownCount(), 0);
}

}  // namespace
}  // namespace engine::gltest
