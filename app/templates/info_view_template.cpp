// "prefab/InfoView": the other-apps screen, over the book or the ending.
#include <array>

#include "app/templates/dialog_kit.h"
#include "app/templates/dialog_templates.h"
#include "shell/info_view.h"

namespace dialog_templates {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr Vector2 kPanel{500, 820};
// The art's proportions: banners 460x150, buttons 236x84.
constexpr Vector2 kBanner{460, 150};
// The 236x84 art at 6/7 of its size: 84 * 6/7 = 72, and 236 * 6/7 is about 202.
constexpr Vector2 kBack{202, 72};

// Japanese, English, Spanish.
constexpr std::array<const char*, 3> kTitle = {"ほかのアプリ", "More apps", "Más apps"};
constexpr std::array<const char*, 3> kApp1 = {"アプリ 1", "App 1", "App 1"};
constexpr std::array<const char*, 3> kApp2 = {"アプリ 2", "App 2", "App 2"};
constexpr std::array<const char*, 3> kBackLabel = {"もどる", "Back", "Volver"};

}  // namespace

engine::GameObject* BuildInfoView(engine::World& w) {
  using namespace dialog_kit;
  const int order = kInfoOrder;
  // Indexes the label arrays, so it must be 0, 1 or 2, in their order of languages.
  const int lang = LanguageIndex();
  engine::GameObject* root = UiObject(w, "InfoView", nullptr);
  auto* info = root->AddComponent<InfoView>();
  // The click handlers hold this Ref, not the raw pointer, and look it up on each click, so a
  // click that finds no InfoView does nothing.
  engine::Ref<InfoView> ref = info->SelfRef<InfoView>();
  AddShade(w, *root, order);
  engine::GameObject* panel = UiObject(w, "panel", root);
  AddPanel(w, *panel, kPanel, order);
  AddText(w, *panel, "title", {0, 350, 0}, kTitle[lang], 34, order + 10);
  // Shared by the three buttons: each AddButton call writes its face here, so the face must be
  // stored in info before the next call overwrites it.
  engine::UISprite* face = nullptr;
  AddButton(
      w, *panel, "tobbin_1", Vector3{0, 160, 0}, kBanner, order + 10, kApp1[lang],
      [ref] {
        if (InfoView* v = ref.get()) v->OnClickTobbin1();
      },
      &face);
  info->tobbin_1 = face->SelfRef<engine::UISprite>();
  // The banners sit 250 apart (160 and -90) and are 150 high, which leaves 100 between them.
  AddButton(
      w, *panel, "tobbin_2", Vector3{0, -90, 0}, kBanner, order + 10, kApp2[lang],
      [ref] {
        if (InfoView* v = ref.get()) v->OnClickTobbin2();
      },
      &face);
  info->tobbin_2 = face->SelfRef<engine::UISprite>();
  AddButton(
      w, *panel, "b_back", Vector3{0, -320, 0}, kBack, order + 10, kBackLabel[lang],
      [ref] {
        if (InfoView* v = ref.get()) v->OnClickBack();
      },
      &face);
  info->b_back = face->SelfRef<engine::UISprite>();
  return root;
}

}  // namespace dialog_templates
