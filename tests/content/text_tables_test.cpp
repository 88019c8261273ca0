// The ending's lines and the book's form descriptions: their table shapes, quoting and the
// hand-wrapped line widths the screens are laid out for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

constexpr int kForms = 13;
constexpr int kEndingEntries = 21;  // twenty dialogue lines and the credits

// The code points of a UTF-8 string; nothing when it is not well-formed UTF-8.
std::optional<std::vector<char32_t>> Decode(const std::string& s) {
  // Each pass reads one lead byte, then its continuation bytes, and moves i past both. For E3 80
  // 8C the lead gives 3, and two shifts by six bits make it 0x300C, the opening Japanese quote.
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the number of bytes that follow: 110 means one, 1110 two,
    // 11110 three. A continuation byte in the lead position matches none of these and gives -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // The sequence needs extra + 1 bytes. A lone C3 has one byte left and needs two, so it is
    // refused before the inner loop can read past the end.
    if (extra < 0 || s.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes.
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      if ((c >> 6) != 2) return std::nullopt;
      cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Refuses a code point written in more bytes than it needs, one past the Unicode range, and
    // the surrogates. C0 AF decodes to 0x2F, which is below the two-byte minimum of 0x80.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// Starts with one line, so empty text gives one empty line and a final break gives an empty last
// line. ExpectLinesFit refuses both.
std::vector<std::u32string> Lines(const std::vector<char32_t>& text) {
  std::vector<std::u32string> lines(1);
  for (char32_t c : text) {
    if (c == U'\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

// Japanese lines are measured in full-width characters (a half-width one counts a half);
// English and Spanish lines in characters.
double Width(const std::u32string& line, bool japanese) {
  // In Japanese text an opening quote followed by two Latin letters measures 1 + 0.5 + 0.5 = 2.
  double w = 0;
  for (char32_t c : line) w += japanese && c < 0x80 ? 0.5 : 1.0;
  return w;
}

// Looks for a character in the range of hiragana and katakana. Kanji do not count, so a Japanese
// line written in kanji alone would fail the language check in ExpectLinesFit.
bool HasKana(const std::u32string& line) {
  for (char32_t c : line)
    if (c >= 0x3041 && c <= 0x30FF) return true;
  return false;
}

// The checks here do not stop the test. Broken JSON comes back as a discarded value, which is not
// an object, so the caller's first assertion ends the test.
json ReadTable(const char* name) {
  std::ifstream in(std::string(NIMBET_ASSET_DIR) + "/text/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(Decode(bytes)) << name << " is not valid UTF-8";
  // Needs its own check, because a byte-order mark is well-formed UTF-8 and the JSON parser skips
  // it.
  EXPECT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << name << " starts with a byte-order mark";
  json table = json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  EXPECT_FALSE(table.is_discarded()) << name << " is not JSON";
  return table;
}

struct Language {
  const char* key;
  bool japanese;
  const char* open;   // quote that opens a dialogue line
  const char* close;  // and closes it
  int book_cells;     // cells in a row of the book's table
  double max_width;   // of a line
  double min_width;   // of a line that wraps onto the next
};

// The widths of the Japanese row are in full-width characters, those of the others in plain
// characters, as Width measures them.
const Language kLanguages[] = {
    {"ja", true, "「", "」", 8, 20, 12},
    {"en", false, "\u201c", "\u201d", 8, 55, 40},
    {"es", false, "\u00ab", "\u00bb", 10, 55, 40},
};

// With wrapped set, each line but the last must also reach the minimum width, since only the end
// of a paragraph may be short. The assertion on an empty line leaves this function alone; the
// calling test goes on.
void ExpectLinesFit(const std::vector<std::u32string>& lines, const Language& lang, bool wrapped) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::u32string& line = lines[i];
    SCOPED_TRACE("line " + std::to_string(i));
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.front(), U' ');
    EXPECT_NE(line.back(), U' ');
    EXPECT_LE(Width(line, lang.japanese), lang.max_width);
    if (wrapped && i + 1 < lines.size()) {
      EXPECT_GE(Width(line, lang.japanese), lang.min_width) << "wrapped too early";
    }
    EXPECT_EQ(HasKana(line), lang.japanese) << "in the wrong language";
    // Typographic quotes and apostrophes only: a straight one reads as a closing mark.
    EXPECT_EQ(line.find_first_of(U"\"'`"), std::u32string::npos) << "a straight quote";
  }
}

TEST(GameTexts, EndingHasTwentyQuotedLinesAndTheCreditsPerLanguage) {
  json table = ReadTable("ending.json");
  ASSERT_TRUE(table.is_object());
  EXPECT_EQ(table.size(), std::size(kLanguages));
  for (const Language& lang : kLanguages) {
    SCOPED_TRACE(lang.key);
    // Must come before the lookup: indexing a non-const JSON object with an absent key would
    // insert a null entry.
    ASSERT_TRUE(table.contains(lang.key));
    const json& entries = table[lang.key];
    ASSERT_TRUE(entries.is_array());
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kEndingEntries));
    std::set<std::string> seen;
    for (int i = 0; i < kEndingEntries; ++i) {
      SCOPED_TRACE("entry " + std::to_string(i));
      ASSERT_TRUE(entries[i].is_string());
      std::string text = entries[i];
      EXPECT_TRUE(seen.insert(text).second) << "repeated";
      bool credits = i == kEndingEntries - 1;
      std::string open = lang.open, close = lang.close;
      // The length test requires at least one byte between the quotes. It also runs first to keep
      // the subtraction below from wrapping on a text shorter than the closing quote.
      bool quoted = text.size() > open.size() + close.size() && text.rfind(open, 0) == 0 &&
                    text.compare(text.size() - close.size(), close.size(), close) == 0;
      EXPECT_EQ(quoted, !credits) << text;
      if (credits) {
        EXPECT_NE(text.find("Nimbet team"), std::string::npos) << text;
      }
      auto cps = Decode(text);
      ASSERT_TRUE(cps);
      ExpectLinesFit(Lines(*cps), lang, false);
    }
  }
}

TEST(GameTexts, BookHasOneWrappedParagraphPerForm) {
  json table = ReadTable("book.json");
  ASSERT_TRUE(table.is_object());
  EXPECT_EQ(table.size(), std::size(kLanguages));
  for (const Language& lang : kLanguages) {
    SCOPED_TRACE(lang.key);
    ASSERT_TRUE(table.contains(lang.key));
    const json& rows = table[lang.key];
    ASSERT_TRUE(rows.is_array());
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kForms));
    std::set<std::string> seen;
    for (int form = 0; form < kForms; ++form) {
      SCOPED_TRACE("form index " + std::to_string(form));
      const json& row = rows[form];
      ASSERT_TRUE(row.is_array());
      ASSERT_EQ(row.size(), static_cast<std::size_t>(lang.book_cells));
      std::string paragraph;
      int written = 0;
      for (int cell = 0; cell < lang.book_cells; ++cell) {
        ASSERT_TRUE(row[cell].is_string());
        std::string text = row[cell];
        // Ends as the index after the last non-empty cell. An empty cell before that point is
        // still counted, and so fails the check below as a gap.
        if (!text.empty()) written = cell + 1;
        paragraph += text;
      }
      ASSERT_GT(written, 1) << "a paragraph of several lines";
      for (int cell = 0; cell < lang.book_cells; ++cell) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        std::string text = row[cell];
        std::size_t breaks = std::count(text.begin(), text.end(), '\n');
        // With three written cells, the first two must each end in their single line break, and
        // the third and the empty ones after it have none.
        if (cell + 1 < written) {
          EXPECT_FALSE(text.empty());
          EXPECT_EQ(breaks, 1u);
          EXPECT_EQ(text.back(), '\n');
        } else {
          EXPECT_EQ(breaks, 0u) << "the last written cell ends without a break";
        }
      }
      EXPECT_TRUE(seen.insert(paragraph).second) << "repeated";
      auto cps = Decode(paragraph);
      ASSERT_TRUE(cps);
      std::vector<std::u32string> lines = Lines(*cps);
      // Each written cell is one screen line, so joining the cells and splitting at the breaks
      // must give back the same count.
      EXPECT_EQ(lines.size(), static_cast<std::size_t>(written));
      ExpectLinesFit(lines, lang, true);
      char32_t end = lines.back().back();
      EXPECT_TRUE(end == U'。' || end == U'.') << "the paragraph ends mid-sentence";
    }
  }
}

TEST(GameTexts, RejectsMalformedUtf8) {
  struct Case {
    const char* bytes;
    bool valid;
  };
  // The valid cases cover one to four bytes. The others are two cut-off sequences, a stray
  // continuation byte, an overlong form, the surrogate 0xD800 and 0x110000, one past the last code
  // point.
  const Case cases[] = {
      {"plain", true},         {"\xE3\x80\x8C", true},
      {"\xC3\xB1", true},      {"\xF0\x9F\x8C\x99", true},
      {"\xC3", false},         {"\xE3\x80", false},
      {"\x80", false},         {"\xC0\xAF", false},
      {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes).has_value(), c.valid) << c.bytes;
}

}  // namespace
