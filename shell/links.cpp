/*
 * Reads the link settings once per engine context, checks them strictly and opens links on
 * request. Current loads on first use: Load reads the file, Parse turns it into a record, and the
 * share links are copied to Data before the record is stored. A missing or bad file still leaves a
 * stored record, only with blank links, which Open answers with a log line.
 */
#include "shell/links.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/regular_file.h"
#include "engine/host/application.h"
#include "engine/resources/resources.h"
#include "game/data.h"

namespace {

// Far more than any list of links needs.
constexpr std::size_t kMaxFileBytes = 1u << 20;

// An absent value means not loaded yet; a present one with blank strings means loaded without
// usable links.
struct Loaded {
  std::optional<Links> links;
};

std::optional<Links>& Slot() {
  return engine::Context::Current().Slot<Loaded>().links;
}

// Refuses members outside the list, so a misspelt name is reported instead of silently ignored.
// The message carries the full path, such as other_apps[1].andriod; an empty where stands for the
// top level.
bool Known(const nlohmann::json& obj, const std::string& where,
           std::initializer_list<const char*> names, std::string& error) {
  if (!obj.is_object()) {
    error = (where.empty() ? std::string("the links") : where) + " must be an object";
    return false;
  }
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool found = false;
    for (const char* n : names) found = found || it.key() == n;
    if (!found) {
      error = "unknown member " + engine::Quote(where + (where.empty() ? "" : ".") + it.key());
      return false;
    }
  }
  return true;
}

// A missing member counts as success and leaves out untouched, which here means the blank string
// of a fresh record.
bool Text(const nlohmann::json& obj, const std::string& where, const char* name, std::string& out,
          std::string& error) {
  auto it = obj.find(name);
  if (it == obj.end()) return true;
  if (!it->is_string()) {
    error = where + (where.empty() ? "" : ".") + name + " must be a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// The && chain stops at the first failure, so error holds that one's message.
bool App(const nlohmann::json& obj, const std::string& where, AppLinks& out, std::string& error) {
  return Known(obj, where, {"android", "amazon_jp", "amazon"}, error) &&
         Text(obj, where, "android", out.android, error) &&
         Text(obj, where, "amazon_jp", out.amazon_jp, error) &&
         Text(obj, where, "amazon", out.amazon, error);
}

void HandToProgress(const Links& l) {
  Data::LINK_ANDROID_JP = l.share_ja;
  Data::LINK_ANDROID_EN = l.share_en;
  Data::LINK_ANDROID_ES = l.share_es;
  Data::LINK_ANDROID_PT = l.share_pt;
}

}  // namespace

bool Links::Parse(const std::string& text, Links& out, std::string& error) {
  // With exceptions turned off by the last argument, malformed text comes back as a discarded
  // value instead of a throw.
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!Known(root, "",
             {"store", "event", "maker_apps", "maker_account", "other_apps", "share_store_link"},
             error))
    return false;
  // Everything is collected in a local record and moved to out only at the end, so a failed parse
  // leaves the caller's record as it was.
  Links l;
  if (auto it = root.find("store"); it != root.end() && !App(*it, "store", l.store, error))
    return false;
  if (!Text(root, "", "event", l.event, error) ||
      !Text(root, "", "maker_apps", l.maker_apps, error) ||
      !Text(root, "", "maker_account", l.maker_account, error))
    return false;
  if (auto it = root.find("other_apps"); it != root.end()) {
    // A shorter list is fine: with one entry, the second app keeps blank links.
    if (!it->is_array() || it->size() > l.other_apps.size()) {
      error = "other_apps must be a list of at most 2 apps";
      return false;
    }
    for (size_t i = 0; i < it->size(); ++i)
      if (!App((*it)[i], "other_apps[" + std::to_string(i) + "]", l.other_apps[i], error))
        return false;
  }
  if (auto it = root.find("share_store_link"); it != root.end()) {
    const std::string w = "share_store_link";
    if (!Known(*it, w, {"ja", "en", "es", "pt"}, error) || !Text(*it, w, "ja", l.share_ja, error) ||
        !Text(*it, w, "en", l.share_en, error) || !Text(*it, w, "es", l.share_es, error) ||
        !Text(*it, w, "pt", l.share_pt, error))
      return false;
  }
  out = std::move(l);
  return true;
}

void Links::Load() {
  std::string file = engine::Resources::root() + "/" + Path;
  Links l;
  std::string error;
  std::optional<std::string> text = engine::ReadRegularFile(file, kMaxFileBytes, &error);
  if (!text) {
    engine::Log::Warning("links: " + engine::QuotePath(file) + ": " + error +
                         "; no link will open");
  } else {
    if (!Parse(*text, l, error)) {
      engine::Log::Warning("links: " + engine::QuotePath(file) + ": " + error +
                           "; no link will open");
      l = Links{};
    }
  }
  // Must come before the move below, which empties the strings it copies. It also runs after a
  // failure, so Data then gets blank share links.
  HandToProgress(l);
  Slot() = std::move(l);
}

const Links& Links::Current() {
  // Load fills the slot even when it fails, so the dereference below holds, and a bad file is not
  // read again until Reset.
  if (!Slot()) Load();
  return *Slot();
}

// References obtained from Current end here. The share links already copied to Data stay until the
// next Load.
void Links::Reset() {
  Slot().reset();
}

const std::string& Links::StorePage(const AppLinks& app, bool amazon, bool japanese) {
  if (amazon) return japanese ? app.amazon_jp : app.amazon;
  return app.android;
}

// A url ending in "?id=x" gets "&hl=ja", one without a question mark gets "?hl=ja".
std::string Links::WithLanguage(const std::string& url, std::string_view code) {
  if (url.empty()) return url;
  char sep = url.find('?') == std::string::npos ? '?' : '&';
  return url + sep + "hl=" + std::string(code);
}

// Compares the whole string, so "pt" stays "pt" but a longer form such as "pt-BR" gives "en".
std::string Links::LanguageCode(std::string_view device_language) {
  if (device_language == "ja" || device_language == "es" || device_language == "pt")
    return std::string(device_language);
  return "en";
}

void Links::Open(const std::string& url, std::string_view what) {
  if (url.empty()) {
    engine::Log::Warning("links: no link configured for " + std::string(what));
    return;
  }
  engine::Application::OpenURL(url);
}
