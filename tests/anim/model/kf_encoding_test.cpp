/*
 * Converts text between UTF-8 and Shift-JIS and checks that characters known to Shift-JIS survive,
 * whichever side it is on, and that others are replaced.
 */
#include "anim/model/kf_encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(KfEncoding, JapaneseSurvivesShiftJisRoundTrip) {
  const std::string text = "ねこ 猫 ABC ｶﾅ";
  EXPECT_EQ(KfEncoding::ConvertTo(KfEncoding::UTF8(), KfEncoding::SJIS(), text), text);
  EXPECT_EQ(KfEncoding::ConvertTo(KfEncoding::SJIS(), KfEncoding::UTF8(), text), text);
}

TEST(KfEncoding, CharactersShiftJisCannotHoldBecomeQuestionMarks) {
  // An emoji and a Hangul syllable are outside code page 932.
  EXPECT_EQ(KfEncoding::ConvertTo(KfEncoding::UTF8(), KfEncoding::SJIS(),
                                  "a\xF0\x9F\x98\x80"
                                  "b"),
            "a?b");
  // The three bytes form one syllable and give one question mark, not three.
  EXPECT_EQ(KfEncoding::ConvertTo(KfEncoding::SJIS(), KfEncoding::UTF8(), "\xEA\xB0\x80!"), "?!");
  EXPECT_EQ(KfEncoding::ConvertTo(KfEncoding::UTF8(), KfEncoding::UTF8(), ""), "");
}

}  // namespace
