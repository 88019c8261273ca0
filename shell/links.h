// The links the game opens and the store link of the share text, read from one settings file
// under the asset root (config/links.json). Only links named there ever open; a link that is
// not configured opens nothing and logs one line.
#pragma once

#include <array>
#include <string>
#include <string_view>

// One app's pages on the stores the game knows.
struct AppLinks {
  std::string android;    // the Android store page
  std::string amazon_jp;  // Amazon's app store, Japanese site
  std::string amazon;     // Amazon's app store, international site
};

struct Links {
  static inline const std::string Path = "config/links.json";

  AppLinks store;                      // this app: the review request opens it
  std::string event;                   // the maker's event page for this game (Japanese only)
  std::string maker_apps;              // the store's developer page listing the maker's apps
  std::string maker_account;           // the maker's account on the social network
  std::array<AppLinks, 2> other_apps;  // the two other apps of the other-apps screen
  // The store link of the share text, by device language group.
  std::string share_ja, share_en, share_es, share_pt;

  // Parses the settings text; unknown members and non-string values are refused. False with
  // a message naming the member when the text is not a valid record.
  static bool Parse(const std::string& text, Links& out, std::string& error);
  // Reads the file under the asset root into the current record; an empty record (logged)
  // when it is missing or bad. Also hands the share links to the progress record.
  static void Load();
  // The current record (loaded on first use).
  static const Links& Current();
  // Forgets the record, as in a new process.
  static void Reset();

  // The app's page: Amazon's (Japanese site for a Japanese device) when amazon, else the
  // Android store's.
  static const std::string& StorePage(const AppLinks& app, bool amazon, bool japanese);
  // url with the query parameter hl=code added ("?" or "&" as the url needs); "" stays "".
  static std::string WithLanguage(const std::string& url, std::string_view code);
  // The store's language code for a device language: "ja", "es", "pt", else "en".
  static std::string LanguageCode(std::string_view device_language);
  // Opens a configured link with the system's handler; an empty one logs "what" and opens
  // nothing.
  static void Open(const std::string& url, std::string_view what);
};
