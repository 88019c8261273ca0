// "prefab/Reward": the offer to watch a rewarded video, over the main screen.
#include <array>

#include "app/templates/dialog_kit.h"
#include "app/templates/dialog_templates.h"
#include "shell/query.h"
#include "shell/reward.h"

namespace dialog_templates {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr Vector2 kPanel{460, 400};
// The art's proportions: buttons 236x84, the offer's picture 420x170.
constexpr Vector2 kButton{202, 72};
constexpr Vector2 kOfferImage{420, 170};

// Japanese, English, Spanish.
constexpr std::array<const char*, 3> kOffer = {
    "動画を見ると\nおなかをすかせた\nニンベットたちが\nすぐにもどってくるよ！",
    "Watch a short video\nand every hungry Nimbet\ncomes back at once!",
    "¡Mira un video corto\ny todos los Nimbet\nvolverán enseguida!"};
constexpr std::array<const char*, 3> kYes = {"みる", "Watch", "Ver"};
constexpr std::array<const char*, 3> kNo = {"やめる", "No, thanks", "No, gracias"};

}  // namespace

engine::GameObject* BuildReward(engine::World& w) {
  using namespace dialog_kit;
  const int order = kRewardOrder;
  const int lang = LanguageIndex();
  engine::GameObject* root = UiObject(w, "Reward", nullptr);
  auto* reward = root->AddComponent<Reward>();
  engine::Ref<Reward> ref = reward->SelfRef<Reward>();
  AddShade(w, *root, order);
  engine::GameObject* panel = UiObject(w, "panel", root);
  AddPanel(w, *panel, kPanel, order);
  // The offer is a picture of the dialogs' language; its words stand in while it is missing.
  AddImage(w, *panel, "message", Vector3{0, 70, 0}, kOfferImage, order + 10,
           {{"info_reward_str", kOffer[lang]}})
      ->spriteName = "info_reward_str" + Query::Suffix();
  engine::UISprite* yes = nullptr;
  engine::UISprite* no = nullptr;
  AddButton(
      w, *panel, "b_yes", Vector3{-110, -120, 0}, kButton, order + 10, kYes[lang],
      [ref] {
        if (Reward* r = ref.get()) r->OnClickYes();
      },
      &yes);
  AddButton(
      w, *panel, "b_no", Vector3{110, -120, 0}, kButton, order + 10, kNo[lang],
      [ref] {
        if (Reward* r = ref.get()) r->OnClickNo();
      },
      &no);
  reward->yes_sprite = yes->SelfRef<engine::UISprite>();
  reward->no_sprite = no->SelfRef<engine::UISprite>();
  return root;
}

}  // namespace dialog_templates
