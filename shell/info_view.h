// The other-apps screen: banners linking to two other apps of the maker and a back button.
// Opened by the book or the ending, which destroy it again through BackFromInfo.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_sprite.h"

class Book;
class Ending;

class InfoView : public engine::Component {
 public:
  engine::Ref<Book> book;      // the opener when opened from the book, or absent
  engine::Ref<Ending> ending;  // the opener when opened from the ending, or absent
  engine::Ref<engine::UISprite> tobbin_1;
  engine::Ref<engine::UISprite> tobbin_2;
  engine::Ref<engine::UISprite> b_back;

  // Sets the banners' and the back button's art for the language.
  void Start() override;
  // Open the store page of the first or second other app (only configured links open).
  void OnClickTobbin1();
  void OnClickTobbin2();
  // Back to the opener.
  void OnClickBack();

 private:
  void OpenApp(int index);
};
