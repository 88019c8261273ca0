/*
 * Checks how TextMesh turns a string into quads, four vertices for each visible character, and how
 * Font picks a face and fills its glyph atlas. Fixture tests build meshes in a World of their own
 * and are skipped without a default font. The tests without a font point environment variables at
 * absent files; since the default font is kept between uses, they reset it before and after. The
 * last test covers the UTF-8 decoding that comes before layout.
 */
#include "engine/ui/text_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/support/alloc_counter.h"

namespace engine {
namespace {

class TextMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the tests can use the default font
    // without checking it.
    if (!Font::Default()) GTEST_SKIP() << "the IPA Gothic font is not installed";
  }
  // Each call adds a new object to the fixture's world, so several texts can be compared side by
  // side.
  TextMesh* Make(const std::string& s) {
    auto* t = world.CreateObject("text")->AddComponent<TextMesh>();
    t->text = s;
    return t;
  }
  World world;
};

TEST_F(TextMeshTest, LineBreaksStackLinesAndCharacterSizeScales) {
  TextMesh* one = Make("12/30");
  TextMesh* two = Make("12/30\n12/30");
  Rect a = one->textBounds(), b = two->textBounds();
  // Without this, an empty layout would pass the comparisons below, as zero equals twice zero.
  EXPECT_GT(a.width, 0);
  EXPECT_FLOAT_EQ(b.width, a.width);
  EXPECT_NEAR(b.height, 2 * a.height, 1e-4);
  EXPECT_EQ(two->drawMesh()->vertexCount(), 2 * one->drawMesh()->vertexCount());
  // Five characters give 20 vertices, and the two-line text 40: the line break itself adds none.
  EXPECT_EQ(one->drawMesh()->vertexCount(), 5 * 4);

  // A plain field write after the first layout; the next textBounds() has to notice it.
  one->characterSize = 2;
  EXPECT_NEAR(one->textBounds().width, 2 * a.width, 1e-4);
}

// A text changing among values it has shown before is laid out again without allocating, and
// reads as a new text mesh with that text.
TEST_F(TextMeshTest, ChangingTextLaysOutAgainInPlace) {
  // Covers growing, shrinking, an empty text, a blank line and a character beyond ASCII.
  const std::vector<std::string> texts = {"12/30\nLv 3", "7", "", "123/456\n\n\u00f1", "Lv 12"};
  TextMesh* t = Make(texts[0]);
  for (const std::string& s : texts) {
    t->text = s;
    t->drawMesh();  // every length seen, every glyph drawn once
  }
  long allocations = 0;
  for (int round = 0; round < 3; ++round) {
    for (const std::string& s : texts) {
      SCOPED_TRACE(s);
      {
        // The counter lives in a block of its own so that Make(s) below, which allocates, is not
        // counted.
        test::CountAllocations count;
        t->text = s;
        t->drawMesh();
        allocations += count.count();
      }
      const TextMesh* fresh = Make(s);
      const Mesh& a = *t->drawMesh();
      const Mesh& b = *fresh->drawMesh();
      // Whole arrays are compared, so vertices left over from a longer text would show up here.
      EXPECT_EQ(a.vertices(), b.vertices());
      EXPECT_EQ(a.uv(), b.uv());
      EXPECT_EQ(a.subMeshCount(), b.subMeshCount());
      EXPECT_EQ(a.GetTriangles(0), b.GetTriangles(0));
      EXPECT_EQ(t->textBounds().width, fresh->textBounds().width);
      EXPECT_EQ(t->textBounds().height, fresh->textBounds().height);
    }
  }
  EXPECT_EQ(allocations, 0);
}

TEST_F(TextMeshTest, JapaneseAndSpanishHaveGlyphs) {
  for (const char* s : {"こんにちは", "Señor ¿qué?", "ニンベット"}) {
    TextMesh* t = Make(s);
    std::u32string codes = DecodeUtf8(s);
    int drawn = 0;
    // Counts decoded characters, not bytes. "Señor ¿qué?" has 11 characters, one of them a space,
    // so 10 glyphs and 40 vertices are expected.
    for (char32_t c : codes) drawn += (c != U' ' && t->font()->GetGlyph(c).present) ? 1 : 0;
    int visible = 0;
    for (char32_t c : codes) visible += c != U' ' ? 1 : 0;
    EXPECT_EQ(drawn, visible) << s;
    EXPECT_EQ(t->drawMesh()->vertexCount(), 4 * visible) << s;
  }
}

// English and Spanish are set in a proportional face; a Japanese text keeps the Japanese face
// for every character, its Latin digits too.
TEST_F(TextMeshTest, LatinTextsAreProportionalAndJapaneseTextsKeepTheJapaneseFace) {
  std::shared_ptr<Font> font = Font::Default();
  if (!font->hasLatinFace() || !font->hasJapaneseFace()) GTEST_SKIP() << "one face is missing";
  // In a fixed-width face both texts would be equally wide.
  EXPECT_LT(Make("iiii")->textBounds().width, 0.6f * Make("MMMM")->textBounds().width);
  std::shared_ptr<Font> latin = Font::Open(Font::DefaultLatinFile());
  std::shared_ptr<Font> japanese = Font::Open(Font::DefaultJapaneseFile());
  ASSERT_TRUE(latin && japanese);
  // Adds up plain advances, so the expected width contains no kerning.
  auto width = [](Font& f, const std::u32string& s, bool japanese_text) {
    float w = 0;
    for (char32_t c : s) w += f.GetGlyph(c, japanese_text).advance;
    return w;
  };
  // Curly quotes and guillemets must not make a text Japanese, while corner brackets do, even
  // around Latin words.
  const struct {
    const char* text;
    bool japanese;
  } cases[] = {{"Nivel 12 \u201c\u00bfQu\u00e9?\u201d", false},
               {"\u00abHola\u00bb", false},
               {"\u30ec\u30d9\u30eb 12", true},
               {"\u300cNimbet team\u300d", true}};
  for (const auto& c : cases) {
    const std::u32string codes = DecodeUtf8(c.text);
    EXPECT_EQ(Font::IsJapaneseText(codes), c.japanese) << c.text;
    Font& face = c.japanese ? *japanese : *latin;
    TextMesh* t = Make(c.text);
    t->characterSize = static_cast<float>(font->pixelSize());  // one unit per font pixel
    EXPECT_NEAR(t->textBounds().width, width(face, codes, false), 1e-3f) << c.text;
    EXPECT_EQ(t->drawMesh()->vertexCount(),
              4 * static_cast<int>(codes.size() - std::count(codes.begin(), codes.end(), U' ')))
        << c.text;
  }
  // The digits of a Japanese text are not those of a Latin one.
  EXPECT_NE(font->GetGlyph(U'1', true).advance, font->GetGlyph(U'1', false).advance);
}

// The glyph atlas holds one byte of coverage a pixel: a glyph's pixels are its bitmap's, and
// the rest of the atlas stays empty.
TEST_F(TextMeshTest, TheGlyphAtlasHoldsCoverageOnly) {
  // Opened separately because the default font's atlas may already hold glyphs from other tests,
  // and this one needs it to start empty.
  std::shared_ptr<Font> font = Font::Open(
      Font::DefaultLatinFile().empty() ? Font::DefaultJapaneseFile() : Font::DefaultLatinFile());
  ASSERT_TRUE(font);
  const Texture& atlas = *font->atlas();
  EXPECT_EQ(atlas.format, TextureFormat::kCoverage8);
  ASSERT_TRUE(atlas.HasPixels());
  EXPECT_EQ(atlas.byteCount(), static_cast<std::size_t>(atlas.width) * atlas.height);
  EXPECT_TRUE(
      std::all_of(atlas.data(), atlas.data() + atlas.byteCount(), [](auto v) { return v == 0; }));
  // Copied before GetGlyph, which draws into the same atlas that the reference above refers to.
  const std::uint64_t version = atlas.version;
  const Glyph& g = font->GetGlyph(U'W');
  ASSERT_TRUE(g.present);
  EXPECT_NE(atlas.version, version);
  // The glyph's box on the atlas (v up; rows top-down) holds full coverage somewhere, and
  // nothing lies outside the boxes of the glyphs placed.
  const int x0 = static_cast<int>(std::lround(g.uv.x * atlas.width));
  // Turns v, which runs up, into a row counted from the top. With a height of 256, v 0.875 and box
  // height 0.0625, the first row is (1 - 0.875 - 0.0625) * 256 = 16. Rounding matters because a
  // float result just under 16 would otherwise truncate to 15.
  const int y0 = static_cast<int>(std::lround((1.0f - g.uv.y - g.uv.height) * atlas.height));
  const int w = static_cast<int>(g.width), h = static_cast<int>(g.height);
  int inside = 0, full = 0;
  for (int y = 0; y < atlas.height; ++y)
    for (int x = 0; x < atlas.width; ++x) {
      const std::uint8_t v = atlas.data()[static_cast<std::size_t>(y) * atlas.width + x];
      const bool in_box = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
      if (!in_box) {
        // ASSERT stops at the first stray pixel instead of reporting each one.
        ASSERT_EQ(v, 0) << x << "," << y;
        continue;
      }
      inside += v > 0;
      full += v == 255;
    }
  // At least some real ink is required: a 24 by 24 box needs more than 72 covered pixels.
  EXPECT_GT(inside, w * h / 8);
  EXPECT_GT(full, 0);
}

TEST_F(TextMeshTest, AnchorMovesTheBox) {
  TextMesh* t = Make("abc");
  t->anchor = TextAnchor::UpperLeft;
  Rect ul = t->textBounds();
  // The box hangs right and down from the origin, so its left edge and its top are at zero.
  EXPECT_FLOAT_EQ(ul.x, 0);
  EXPECT_NEAR(ul.yMax(), 0, 1e-5);
  t->anchor = TextAnchor::MiddleCenter;
  Rect mc = t->textBounds();
  EXPECT_NEAR(mc.x + mc.width / 2, 0, 1e-4);
  EXPECT_NEAR(mc.y + mc.height / 2, 0, 1e-4);
}

TEST_F(TextMeshTest, ColourIsTheMaterialColour) {
  TextMesh* t = Make("x");
  // The half alpha shows that transparency reaches the material along with the colour.
  t->SetColor({1, 0, 0, 0.5f});
  ASSERT_TRUE(t->sharedMaterial());
  EXPECT_EQ(t->sharedMaterial()->color, Color(1, 0, 0, 0.5f));
  EXPECT_EQ(t->sharedMaterial()->shader->name(), "Text/Default");
}

TEST(TextMeshNoFont, MissingFontIsOneErrorAndDrawsNothing) {
  // Drops the font kept from earlier tests, so that the next use reads the variables set below.
  Font::ResetDefault();
  setenv("NIMBET_FONT", "/nonexistent/font.ttf", 1);
  setenv("NIMBET_LATIN_FONT", "/nonexistent/latin.ttf", 1);
  {
    LogCapture log;
    World world;
    auto* a = world.CreateObject("a")->AddComponent<TextMesh>();
    auto* b = world.CreateObject("b")->AddComponent<TextMesh>();
    a->text = b->text = "hello";
    EXPECT_EQ(a->drawMesh()->vertexCount(), 0);
    EXPECT_EQ(b->drawMesh()->vertexCount(), 0);
    // Two meshes ask for the font, yet the failure is logged once.
    EXPECT_EQ(log.Count("font", LogLevel::Error), 1);
  }
  // The block above uses only EXPECT, so this cleanup runs even after a failed check and later
  // tests get the real font back.
  unsetenv("NIMBET_FONT");
  unsetenv("NIMBET_LATIN_FONT");
  Font::ResetDefault();
}

// Without the Latin face every text is set in the Japanese one, after one error line.
TEST(TextMeshNoFont, MissingLatinFaceFallsBackToTheJapaneseFace) {
  Font::ResetDefault();
  // Skips before the variable is set, so nothing is left to undo.
  if (Font::DefaultJapaneseFile().empty()) GTEST_SKIP() << "no Japanese font here";
  setenv("NIMBET_LATIN_FONT", "/nonexistent/latin.ttf", 1);
  {
    LogCapture log;
    World world;
    auto* a = world.CreateObject("a")->AddComponent<TextMesh>();
    auto* b = world.CreateObject("b")->AddComponent<TextMesh>();
    a->text = "hello";
    b->text = "\u3053\u3093\u306b\u3061\u306f";
    // The Latin text still gets all its quads, now from the Japanese face.
    EXPECT_EQ(a->drawMesh()->vertexCount(), 5 * 4);
    EXPECT_EQ(b->drawMesh()->vertexCount(), 5 * 4);
    EXPECT_FALSE(a->font()->hasLatinFace());
    EXPECT_EQ(log.Count("latin.ttf", LogLevel::Error), 1);
  }
  unsetenv("NIMBET_LATIN_FONT");
  Font::ResetDefault();
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(DecodeUtf8("a\xC3\xB1"), U"añ");
  // A three-byte sequence cut short after two bytes: each byte becomes its own replacement
  // character.
  EXPECT_EQ(DecodeUtf8("\xE3\x81"), U"\uFFFD\uFFFD");
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
  std::u32string out = U"left over from before";
  // This overload must replace what the string held, not append to it.
  DecodeUtf8("a\xC3\xB1\xE3\x81", out);
  EXPECT_EQ(out, U"a\u00f1\uFFFD\uFFFD");
}

}  // namespace
}  // namespace engine
