// The shell reads the hand-written text files whole, in every language.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "shell/text_tables.h"

namespace {

// Reads in binary so that line breaks and UTF-8 bytes arrive unchanged. A file that cannot be
// opened comes back as an empty string.
std::string ReadAsset(const char* file) {
  std::ifstream in(std::string(NIMBET_ASSET_DIR) + "/" + file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(GameTextsInTheShell, EndingAndBookParseWithoutAFault) {
  std::string error;
  TextTables::Ending ending;
  EXPECT_TRUE(TextTables::ParseEnding(ReadAsset(TextTables::ENDING_FILE), ending, &error)) << error;
  for (const auto* lines : {&ending.ja, &ending.en, &ending.es})
    for (const std::string& line : *lines) EXPECT_FALSE(line.empty());

  // Cleared so that a message left by the ending is not printed as the book's.
  error.clear();
  TextTables::Book book;
  EXPECT_TRUE(TextTables::ParseBook(ReadAsset(TextTables::BOOK_FILE), book, &error)) << error;
  // Only the first cell of a form must hold text, since shorter paragraphs leave later cells
  // empty.
  for (int form = 0; form < TextTables::BOOK_ROWS; ++form) {
    EXPECT_FALSE(book.ja[form][0].empty()) << form;
    EXPECT_FALSE(book.en[form][0].empty()) << form;
    EXPECT_FALSE(book.es[form][0].empty()) << form;
  }
}

}  // namespace
