// The game's hand-written texts: the ending's dialogue lines and the book's descriptions in
// Japanese, English and Spanish, read once per process from JSON files under the resources
// root. A missing or malformed file (or one language of it) is logged once and reads as
// empty strings, so the screens still run.
#pragma once

#include <array>
#include <string>

class TextTables {
 public:
  // Dialogue lines of the ending: 20 lines and a credits line.
  static constexpr int ENDING_LINES = 21;
  // Rows of the book (one per form) and cells (lines) per row.
  static constexpr int BOOK_ROWS = 13;
  static constexpr int BOOK_CELLS = 8;
  static constexpr int BOOK_CELLS_ES = 10;

  // Paths under the resources root.
  static constexpr const char* ENDING_FILE = "text/ending.json";
  static constexpr const char* BOOK_FILE = "text/book.json";

  using EndingLines = std::array<std::string, ENDING_LINES>;
  template <int Cells>
  using BookTable = std::array<std::array<std::string, Cells>, BOOK_ROWS>;

  struct Ending {
    EndingLines ja, en, es;
  };
  struct Book {
    BookTable<BOOK_CELLS> ja, en;
    BookTable<BOOK_CELLS_ES> es;
  };

  // {"ja": [21 strings], "en": [21], "es": [21]}. A language that is missing or of another
  // shape stays empty and is named in *error (the others still fill). False on any fault.
  static bool ParseEnding(const std::string& json, Ending& out, std::string* error);
  // {"ja": [13 rows of 8 strings], "en": [13 of 8], "es": [13 of 10]}, likewise.
  static bool ParseBook(const std::string& json, Book& out, std::string* error);

  // The tables, read from the files at the first call of each (logged once when faulty).
  static const Ending& EndingTexts();
  static const Book& BookTexts();

  // Forgets what was read, as in a new process (the next call reads the files again).
  static void ResetForNewProcess();
};
