#include "shell/info_view.h"

#include "engine/core/device.h"
#include "game/data.h"
#include "shell/book.h"
#include "shell/ending.h"
#include "shell/links.h"
#include "shell/manager.h"
#include "shell/query.h"

void InfoView::Start() {
  const std::string suffix = Query::Suffix();
  if (engine::UISprite* s = tobbin_1.get()) s->spriteName = "info_tobbin_1" + suffix;
  if (engine::UISprite* s = tobbin_2.get()) s->spriteName = "info_tobbin_2" + suffix;
  if (engine::UISprite* s = b_back.get()) s->spriteName = "b_back" + Data::prefix;
}

void InfoView::OnClickTobbin1() {
  OpenApp(0);
}

void InfoView::OnClickTobbin2() {
  OpenApp(1);
}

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
  if (b && b->manager) {
    b->manager->PlayClickSE();
    b->BackFromInfo();
  } else if (Ending* e = ending.get()) {
    if (Manager* m = e->m.get()) m->PlayClickSE();
    e->BackFromInfo();
  }
}
