/*
 * Holds a question's kind, caller and two possible answers from RunQuery until a button is tapped,
 * then sends the chosen method name and value to the caller through Answer.
 */
#include "shell/query.h"

#include <utility>

#include "engine/core/log.h"
#include "game/data.h"
#include "shell/book.h"
#include "shell/ending.h"
#include "shell/manager.h"
#include "shell/screen_parts.h"

std::string Query::Suffix() {
  return Data::prefix;
}

void Query::RunQuery(int query, engine::GameObject* caller, std::optional<std::string> yesCbm,
                     int yesVal, std::optional<std::string> noCbm, int noVal) {
  _query = query;
  _caller = caller ? caller->SelfRef() : engine::Ref<engine::GameObject>();
  _yesCallbackMethod = std::move(yesCbm);
  _yesValue = yesVal;
  _noCallbackMethod = std::move(noCbm);
  _noValue = noVal;
  const std::string suffix = Suffix();
  // Only REVIEW and RESET choose a question image; for other kinds the sprite keeps the one it
  // has.
  if (query == REVIEW)
    screen_parts::SetSpriteName(sprite, "info_review_str" + suffix);
  else if (query == RESET)
    screen_parts::SetSpriteName(sprite, "info_retry_str" + suffix);
  screen_parts::SetSpriteName(b_yes, "b_yes" + suffix);
  screen_parts::SetSpriteName(b_no, "b_no" + suffix);
}

void Query::OnClickYes() {
  Answer(_yesCallbackMethod, _yesValue);
}

void Query::OnClickNo() {
  Answer(_noCallbackMethod, _noValue);
}

void Query::Answer(const std::optional<std::string>& method, int value) {
  // The opener is used only to reach the manager for the click sound; with neither book nor ending
  // the answer is still sent.
  if (Book* b = book.get()) {
    if (Manager* m = b->manager.get()) m->PlayClickSE();
  } else if (Ending* e = ending.get()) {
    if (Manager* m = e->m.get()) m->PlayClickSE();
  }
  if (!method) return;
  // Copied: the answer usually destroys this dialog, and with it the stored name.
  const std::string name = *method;
  engine::GameObject* caller = _caller.get();
  // Empty when RunQuery was given no caller or the caller has since been destroyed; the answer is
  // then dropped.
  if (!caller) {
    engine::Log::Warning("query: the caller of " + name + " is gone");
    return;
  }
  if (!caller->SendMessage(name, value))
    engine::Log::Warning("query: " + caller->name() + " does not answer " + name);
}
