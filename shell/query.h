// The yes/no confirmation. Its caller names the operations that answer yes and no; the
// dialog invokes them by name, with an integer, on the caller's screen object (a by-name
// message). The dialog never closes itself: each answering operation destroys it first.
#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_sprite.h"

class Book;
class Ending;

class Query : public engine::Component {
 public:
  // Query kinds.
  static constexpr int NONE = 0;
  static constexpr int CREATE = 1;
  static constexpr int SEPARATE = 2;
  static constexpr int TRASH = 3;
  static constexpr int REVIEW = 4;
  static constexpr int RESET = 5;

  int _query = NONE;
  engine::Ref<engine::UISprite> _comment;  // part of the template; nothing reads it
  engine::Ref<engine::GameObject> _caller;
  std::optional<std::string> _yesCallbackMethod;
  int _yesValue = 0;
  std::optional<std::string> _noCallbackMethod;
  int _noValue = 0;
  engine::Ref<engine::UISprite> sprite;  // the question, drawn as an image
  engine::Ref<Book> book;                // the opening book, or absent
  engine::Ref<Ending> ending;            // the opening ending screen, or absent
  engine::Ref<engine::UISprite> b_yes;
  engine::Ref<engine::UISprite> b_no;

  // Stores the kind, the caller and the two answers, and sets the images for the kind.
  // A null name means that answer does nothing beyond the click sound.
  void RunQuery(int query, engine::GameObject* caller, std::optional<std::string> yesCbm,
                int yesVal, std::optional<std::string> noCbm, int noVal);
  void OnClickYes();
  void OnClickNo();

  // The dialogs' art suffix: Data::prefix (every picture with words has a variant in each
  // language).
  static std::string Suffix();

 private:
  void Answer(const std::optional<std::string>& method, int value);
};
