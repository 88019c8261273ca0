#include "shell/text_wrap.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/font.h"
#include "engine/ui/text_mesh.h"

namespace {

std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

float Width(engine::Font& f, const std::string& line, float scale) {
  float w = 0;
  for (char32_t c : engine::DecodeUtf8(line)) w += f.GetGlyph(c).advance;
  return w * scale;
}

// IPA Gothic alone: fixed pitch, a Latin letter half an em and a Japanese character a whole
// one, so widths can be counted in letters. Absent where it is not installed.
std::shared_ptr<engine::Font> FixedPitchFont() {
  static std::shared_ptr<engine::Font> font = [] {
    const std::string file = engine::Font::DefaultJapaneseFile();
    return file.empty() ? nullptr : engine::Font::Open(file);
  }();
  return font;
}

// Where a line may break: between Japanese characters, but never inside a katakana word, before
// small kana, the long-vowel mark or closing punctuation, nor after an opening bracket; Latin
// words and numbers only at blanks.
TEST(TextWrap, BreaksJapaneseByItsLineBreakingRules) {
  const struct {
    char32_t before, after;
    bool may;
  } cases[] = {
      {U'あ', U'い', true},
      {U'漢', U'字', true},
      {U'。', U'あ', true},
      {U'ン', U'の', true},
      {U'の', U'シ', true},
      {U'ト', U'・', false},
      {U'・', U'ト', true},
      {U'ル', U'3', true},
      {U'e', U'の', true},
      // inside a katakana word, its long-vowel mark and small kana included
      {U'サ', U'イ', false},
      {U'イ', U'ザ', false},
      {U'ザ', U'ー', false},
      {U'ー', U'ム', false},
      {U'ｶ', U'ﾀ', false},
      // never before small kana, the long-vowel or iteration marks, closing punctuation
      {U'き', U'ゃ', false},
      {U'か', U'っ', false},
      {U'あ', U'ー', false},
      {U'時', U'々', false},
      {U'る', U'。', false},
      {U'る', U'、', false},
      {U'る', U'」', false},
      {U'る', U'』', false},
      {U'る', U'）', false},
      {U'る', U'！', false},
      {U'る', U'？', false},
      {U'る', U'…', false},
      {U'…', U'…', false},
      {U'm', U'」', false},
      // never after an opening bracket
      {U'「', U'あ', false},
      {U'『', U'ア', false},
      {U'（', U'1', false},
      {U'「', U'…', false},
      // Latin words and numbers hold together
      {U'a', U'b', false},
      {U'1', U'0', false},
      {U'0', U'%', false},
      {U'\u201c', U'W', false},
      {U'?', U'\u201d', false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextWrap::MayBreakBetween(c.before, c.after), c.may)
        << std::hex << static_cast<unsigned>(c.before) << " " << static_cast<unsigned>(c.after);
}

// Set again to a width of a given count of half-width letters.
TEST(TextWrap, SetsTheParagraphAgainIntoLinesOfTheWidth) {
  std::shared_ptr<engine::Font> font = FixedPitchFont();
  if (!font) GTEST_SKIP() << "no default font here";
  const float scale = 1.0f / static_cast<float>(font->pixelSize());  // one unit per em
  const struct {
    const char* paragraph;
    float letters;  // the width in half-width letters
    std::vector<std::string> lines;
  } cases[] = {
      // The hand-made breaks go; words keep whole and lines fill up to the width.
      {"one two\nthree four five\nsix", 7, {"one two", "three", "four", "five", "six"}},
      {"one two\nthree four five\nsix", 10, {"one two", "three four", "five six"}},
      {"alpha beta", 50, {"alpha beta"}},
      // A word longer than the width stands alone on its line.
      {"a extraordinarily b", 5, {"a", "extraordinarily", "b"}},
      // Spaces around a break are not doubled.
      {"end. \nNext", 20, {"end. Next"}},
      // Japanese breaks anywhere, but never before a closing mark nor after an opening one.
      {"あいう\nえお", 6, {"あいう", "えお"}},
      {"あい。う", 4, {"あ", "い。", "う"}},
      {"あ「いう」", 4, {"あ", "「い", "う」"}},
      {"あいうえ", 5, {"あい", "うえ"}},
      // A katakana word moves to the next line whole.
      {"このゲームの自作シンセサイザー", 26, {"このゲームの自作", "シンセサイザー"}},
      {"あゲーム", 6, {"あ", "ゲーム"}},
      {"「ちょっと」だけ", 8, {"「ちょっ", "と」だけ"}},
      {"アップデート・ニュース", 14, {"アップデート・", "ニュース"}},
  };
  for (const auto& c : cases) {
    const float ems = c.letters / 2;
    std::string got = TextWrap::Wrap(c.paragraph, *font, scale, ems);
    EXPECT_EQ(SplitLines(got), c.lines) << c.paragraph << " at " << c.letters;
    for (const std::string& line : SplitLines(got)) {
      if (line.find(' ') != std::string::npos) {
        EXPECT_LE(Width(*font, line, scale), ems + 1e-4f) << line;
      }
    }
  }
}

// Verse and dialogue keep their own breaks; only a line too wide breaks again.
TEST(TextWrap, KeepingTheBreaksBreaksOnlyTheLinesTooWide) {
  std::shared_ptr<engine::Font> font = FixedPitchFont();
  if (!font) GTEST_SKIP() << "no default font here";
  const float scale = 1.0f / static_cast<float>(font->pixelSize());
  const struct {
    const char* text;
    float letters;
    const char* want;
  } cases[] = {
      {"\"Hello,\nfriend.\"", 20, "\"Hello,\nfriend.\""},
      {"Sound: made by this synth\nProducer: team", 16,
       "Sound: made by\nthis synth\nProducer: team"},
      {"「きこえる？」\n\nうん", 14, "「きこえる？」\n\nうん"},
      {"あいうえおかきくけこ\nさ", 10, "あいうえお\nかきくけこ\nさ"},
      {"サウンド：このゲームの自作シンセサイザー\nプロデュース：Nimbet team", 36,
       "サウンド：このゲームの自作\nシンセサイザー\nプロデュース：Nimbet team"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextWrap::WrapLines(c.text, *font, scale, c.letters / 2), c.want) << c.text;
}

// A paragraph is measured in the face its text mesh sets it in: a Latin text in the
// proportional Latin face, a Japanese text (its Latin words too) in the Japanese face.
TEST(TextWrap, MeasuresATextInTheFaceItIsSetIn) {
  std::shared_ptr<engine::Font> font = engine::Font::Default();
  if (!font || !font->hasLatinFace() || !font->hasJapaneseFace())
    GTEST_SKIP() << "the default fonts are not installed here";
  const float scale = 1.0f / static_cast<float>(font->pixelSize());
  // Nine letters of a fixed-pitch face take 4.5 em; Open Sans's narrow i far less.
  EXPECT_EQ(TextWrap::Wrap("iiii iiii", *font, scale, 3.0f), "iiii iiii");
  // "Nimbet team" in IPA Gothic is 5.5 em wide (in Open Sans wider): it fits 5.6 em as the
  // Japanese text sets it.
  EXPECT_EQ(TextWrap::WrapLines("サウンド\nNimbet team", *font, scale, 5.6f),
            "サウンド\nNimbet team");
  EXPECT_EQ(TextWrap::Wrap("Nimbet team", *font, scale, 5.6f), "Nimbet\nteam");
}

TEST(TextWrap, KeepsTheAskedPrintWhileItFitsAndShrinksOnlyWhenTooTall) {
  if (!FixedPitchFont()) GTEST_SKIP() << "no default font here";
  engine::World world;
  auto* text = world.CreateObject("desc")->AddComponent<engine::TextMesh>();
  text->SetFont(FixedPitchFont());
  auto* wrap = text->gameObject().AddComponent<TextWrap>();
  wrap->maxWidth = 200;
  wrap->maxHeight = 100;
  wrap->designSize = 20;
  // Twenty letters of 10 units fill a line; two lines of 20-unit print fit the height.
  wrap->Set("aaaa bbbb\ncccc dddd eeee ffff");
  EXPECT_FLOAT_EQ(text->characterSize, 20);
  EXPECT_EQ(SplitLines(text->text), (std::vector<std::string>{"aaaa bbbb cccc dddd", "eeee ffff"}));
  EXPECT_LE(text->textBounds().width, 200);
  // Far more words than three lines hold: smaller print, still inside the box.
  std::string many;
  for (int i = 0; i < 60; ++i) many += "word ";
  wrap->Set(many);
  EXPECT_LT(text->characterSize, 20);
  EXPECT_GT(text->characterSize, 8);
  EXPECT_LE(text->textBounds().height, 100);
  EXPECT_LE(text->textBounds().width, 200);
  // A language's smaller print sets the last paragraph again.
  wrap->Set("aaaa bbbb cccc");
  wrap->ScaleDesignSize(0.5f);
  EXPECT_FLOAT_EQ(text->characterSize, 10);
  EXPECT_EQ(text->text, "aaaa bbbb cccc");
}

}  // namespace
