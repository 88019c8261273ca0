// "prefab/Query": the yes/no confirmation, over the book or the ending.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/templates/dialog_kit.h"
#include "app/templates/dialog_templates.h"
#include "shell/query.h"

namespace dialog_templates {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr Vector2 kPanel{480, 440};
// The art's proportions: questions 420x170, buttons 236x84.
constexpr Vector2 kQuestion{420, 170};
// The buttons sit at x -112 and 112, so 224 apart; at 202 wide they leave a gap of 22.
constexpr Vector2 kButton{202, 72};

// Japanese, English, Spanish: the questions the images carry, for when an image is missing.
constexpr std::array<const char*, 3> kReview = {"このゲームを\nひょうかしてくれる？",
                                                "Would you like to\nrate this game?",
                                                "¿Quieres valorar\neste juego?"};
constexpr std::array<const char*, 3> kRetry = {"さいしょの姿から\nもういちど\nはじめる？",
                                               "Start again\nfrom the first form?",
                                               "¿Empezar de nuevo\ndesde la primera forma?"};
constexpr std::array<const char*, 3> kYes = {"はい", "Yes", "Sí"};
constexpr std::array<const char*, 3> kNo = {"いいえ", "No", "No"};

}  // namespace

// Builds the tree from the root down and returns the root. The Query component is added first
// because the handlers need a Ref to it, and its sprite refs are filled in as the image and
// buttons come into being.
engine::GameObject* BuildQuery(engine::World& w) {
  using namespace dialog_kit;
  const int order = kQueryOrder;
  const int lang = LanguageIndex();
  engine::GameObject* root = UiObject(w, "Query", nullptr);
  auto* query = root->AddComponent<Query>();
  // Captured by both click handlers, which test it on each click and do nothing if the Query is
  // gone.
  engine::Ref<Query> ref = query->SelfRef<Query>();
  AddShade(w, *root, order);
  engine::GameObject* panel = UiObject(w, "panel", root);
  AddPanel(w, *panel, kPanel, order);
  // Nothing reads the comment; it stays empty unless the art names one.
  query->_comment =
      AddArt(*UiObject(w, "_comment", panel), "", {}, order + 5)->SelfRef<engine::UISprite>();
  // The keys are sprite name starts without a language ending. Neither is a prefix of the other,
  // so the order of the entries does not affect which text matches.
  std::vector<std::pair<std::string, std::string>> questions = {{"info_review_str", kReview[lang]},
                                                                {"info_retry_str", kRetry[lang]}};
  // No question is chosen here: both texts go along, and the image's sprite name decides between
  // them.
  query->sprite =
      AddImage(w, *panel, "sprite", Vector3{0, 80, 0}, kQuestion, order + 10, std::move(questions))
          ->SelfRef<engine::UISprite>();
  // Two pointers, because the refs are taken only after both buttons exist; a shared one would
  // hold just the second face by then.
  engine::UISprite* yes = nullptr;
  engine::UISprite* no = nullptr;
  AddButton(
      w, *panel, "b_yes", Vector3{-112, -130, 0}, kButton, order + 10, kYes[lang],
      [ref] {
        if (Query* q = ref.get()) q->OnClickYes();
      },
      &yes);
  AddButton(
      w, *panel, "b_no", Vector3{112, -130, 0}, kButton, order + 10, kNo[lang],
      [ref] {
        if (Query* q = ref.get()) q->OnClickNo();
      },
      &no);
  query->b_yes = yes->SelfRef<engine::UISprite>();
  query->b_no = no->SelfRef<engine::UISprite>();
  return root;
}

}  // namespace dialog_templates
