#include "shell/text_tables.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/regular_file.h"
#include "engine/resources/resources.h"

namespace {

using nlohmann::json;

struct Loaded {
  std::optional<TextTables::Ending> ending;
  std::optional<TextTables::Book> book;
};

Loaded& loaded() {
  return engine::Context::Current().Slot<Loaded>();
}

void AddError(std::string* error, const std::string& what) {
  if (!error) return;
  if (!error->empty()) *error += "; ";
  *error += what;
}

// Fills row from a JSON array of exactly row.size() strings; false (and row cleared) else.
template <std::size_t N>
bool ReadStrings(const json& array, std::array<std::string, N>& row) {
  if (!array.is_array() || array.size() != N) return false;
  for (std::size_t i = 0; i < N; ++i)
    if (!array[i].is_string()) return false;
  for (std::size_t i = 0; i < N; ++i) row[i] = array[i].get<std::string>();
  return true;
}

template <std::size_t N>
bool ReadLanguage(const json& doc, const char* lang, std::array<std::string, N>& out,
                  std::string* error) {
  out = {};
  auto it = doc.find(lang);
  if (it == doc.end()) {
    AddError(error, std::string("\"") + lang + "\" is missing");
    return false;
  }
  if (!ReadStrings(*it, out)) {
    out = {};
    AddError(error, std::string("\"") + lang + "\" is not " + std::to_string(N) + " strings");
    return false;
  }
  return true;
}

template <std::size_t Rows, std::size_t Cells>
bool ReadLanguage(const json& doc, const char* lang,
                  std::array<std::array<std::string, Cells>, Rows>& out, std::string* error) {
  out = {};
  auto it = doc.find(lang);
  bool ok = it != doc.end() && it->is_array() && it->size() == Rows;
  for (std::size_t r = 0; ok && r < Rows; ++r) ok = ReadStrings((*it)[r], out[r]);
  if (!ok) {
    out = {};
    AddError(error, std::string("\"") + lang + "\" is not " + std::to_string(Rows) + " rows of " +
                        std::to_string(Cells) + " strings");
  }
  return ok;
}

std::optional<json> ParseObject(const std::string& text, std::string* error) {
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    AddError(error, "not a JSON object");
    return std::nullopt;
  }
  return doc;
}

// The file's text; absent (with *error set) when it is not a regular file that can be read.
std::optional<std::string> ReadFile(const std::string& path, std::string* error) {
  // Far more than the texts of every language need.
  constexpr std::size_t kMaxBytes = 16u << 20;
  std::string fault;
  std::optional<std::string> text = engine::ReadRegularFile(path, kMaxBytes, &fault);
  if (!text) AddError(error, fault);
  return text;
}

// The table is made on the heap: clang 14 tries to evaluate a local of a few hundred strings at
// compile time, for its constant destructor, and now and then crashes doing so.
template <class Table, class Parse>
Table LoadTable(const char* file, Parse parse) {
  auto table = std::make_unique<Table>();
  std::string path = engine::Resources::root() + "/" + file;
  std::string error;
  if (auto text = ReadFile(path, &error)) parse(*text, *table, &error);
  if (!error.empty()) engine::Log::Warning("text: " + engine::QuotePath(path) + ": " + error);
  return std::move(*table);
}

// Both tables hold one entry per language; each is read even after another failed, so one bad
// language leaves the others usable.
template <class Tables>
bool ParseLanguages(const std::string& text, Tables& out, std::string* error) {
  out = {};
  auto doc = ParseObject(text, error);
  if (!doc) return false;
  bool ok = ReadLanguage(*doc, "ja", out.ja, error);
  ok = ReadLanguage(*doc, "en", out.en, error) && ok;
  ok = ReadLanguage(*doc, "es", out.es, error) && ok;
  return ok;
}

}  // namespace

bool TextTables::ParseEnding(const std::string& text, Ending& out, std::string* error) {
  return ParseLanguages(text, out, error);
}

bool TextTables::ParseBook(const std::string& text, Book& out, std::string* error) {
  return ParseLanguages(text, out, error);
}

const TextTables::Ending& TextTables::EndingTexts() {
  auto& l = loaded().ending;
  if (!l) l = LoadTable<Ending>(ENDING_FILE, ParseEnding);
  return *l;
}

const TextTables::Book& TextTables::BookTexts() {
  auto& l = loaded().book;
  if (!l) l = LoadTable<Book>(BOOK_FILE, ParseBook);
  return *l;
}

void TextTables::ResetForNewProcess() {
  loaded() = Loaded{};
}
