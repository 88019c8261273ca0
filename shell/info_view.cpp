/*
 * Sets the language art of the other-apps screen, opens an app's store page and leads back to the
 * opener. The opener fills in either book or ending, and that choice decides the click sound and
 * whose BackFromInfo runs.
 */
#include "shell/info_view.h"

#include "engine/core/device.h"
#include "game/data.h"
#include "shell/book.h"
#include "shell/ending.h"
#include "shell/links.h"
#include "shell/manager.h"
#include "shell/query.h"
#include "shell/screen_parts.h"

void InfoView::Start() {
  const std::string suffix = Query::Suffix();
  screen_parts::SetSpriteName(tobbin_1, "info_tobbin_1" + suffix);
  screen_parts::SetSpriteName(tobbin_2, "info_tobbin_2" + suffix);
  screen_parts::SetSpriteName(b_back, "b_back" + Data::prefix);
}

void InfoView::OnClickTobbin1() {
  OpenApp(0);
}

void InfoView::OnClickTobbin2() {
  OpenApp(1);
}

// The index must be 0 or 1 and is not checked; the log text counts from 1. Only the Android link
// gets a language parameter, as Amazon's page is picked by site instead.
void InfoView::OpenApp(int index) {
  // Opened from the ending there is no click sound.
  if (Book* b = book.get())
    if (Manager* m = b->manager.get()) m->PlayClickSE();
  const AppLinks& app = Links::Current().other_apps[index];
  const std::string& language = engine::Device::language();
  const std::string what = "other app " + std::to_string(index + 1);
  if (Data::amazon) {
    Links::Open(Links::StorePage(app, true, language == "ja"), what);
    return;
  }
  Links::Open(Links::WithLanguage(app.android, Links::LanguageCode(language)), what);
}

void InfoView::OnClickBack() {
  Book* b = book.get();
  // A book without a manager falls through to the ending branch.
  if (b && b->manager) {
    b->manager->PlayClickSE();
    b->BackFromInfo();
  } else if (Ending* e = ending.get()) {
    if (Manager* m = e->m.get()) m->PlayClickSE();
    e->BackFromInfo();
  }
}
