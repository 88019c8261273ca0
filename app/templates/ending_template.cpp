// "prefab/Ending": the ending screen over the dimmed field: the dialogue panel, the final
// tableau with its creature and panel, the three buttons and the update notice.
#include <array>
#include <string>

#include "anim/player/kf_sprite.h"
#include "app/templates/dialog_kit.h"
#include "app/templates/screen_templates.h"
#include "app/templates/screen_widgets.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/resources/resources.h"
#include "engine/ui/ui_sprite.h"
#include "game/data.h"
#include "shell/ending.h"
#include "shell/text_wrap.h"

namespace {

using engine::TextAlignment;
using engine::TextAnchor;
using engine::Vector2;

constexpr engine::Color kDarkFill{0.08f, 0.07f, 0.12f, 0.86f};
constexpr engine::Color kLightText{1, 1, 1, 1};
constexpr float kIconRow = -410;
constexpr Vector2 kIcon{104, 104};
constexpr Vector2 kDialoguePanel{500, 220};
constexpr Vector2 kTableauPanel{500, 184};
constexpr float kLineEm = 24;
// The final form stands between the notice and the tableau's panel.
constexpr Vector2 kCreature{0, 90};
constexpr Vector2 kNotice{-140, 392};
constexpr Vector2 kNoticeHit{220, 80};

// Stand-in words while a face's art is missing: Japanese, English, Spanish.
using Label = std::array<const char*, 3>;
constexpr Label kRetry = {"もういちど", "Retry", "Otra vez"};
constexpr Label kBook = {"ずかん", "Book", "Libro"};
constexpr Label kShare = {"シェア", "Share", "Compartir"};
constexpr Label kApps = {"アプリ", "Apps", "Apps"};

engine::GameObject* EndingIcon(engine::World& w, engine::GameObject& root, const char* name,
                               float x, const Label& label, engine::Ref<Ending> ending,
                               void (Ending::*op)()) {
  engine::GameObject* icon = screen_widgets::AddIconButton(
      w, root, name, {x, kIconRow}, kIcon, screen_widgets::kEndingOrder + 20,
      label[dialog_kit::LanguageIndex()], [ending, op] {
        if (Ending* e = ending.get()) (e->*op)();
      });
  // The face in the language's art from the start (the finale sets the book's and the share's
  // again; the retry's stays as built here).
  if (engine::Transform* bg = icon->transform().Find("Background"))
    if (auto* face = bg->gameObject().GetComponent<engine::UISprite>())
      face->spriteName = std::string(name) + Data::prefix;
  return icon;
}

// A dark panel with white lines on it; the lines shrink to stay inside.
engine::TextMesh* TextPanel(engine::World& w, engine::GameObject& root, const char* panel_name,
                            const char* text_name, float y, Vector2 size,
                            engine::Ref<engine::GameObject>* panel_out) {
  const int order = screen_widgets::kEndingOrder;
  engine::GameObject* panel = dialog_kit::UiObject(w, panel_name, &root, {0, y, 0});
  dialog_kit::AddPanel(w, *panel, size, order + 5)->color = kDarkFill;
  *panel_out = panel->SelfRef();
  const Vector2 box{size.x - 40, size.y - 32};
  engine::TextMesh* text =
      screen_widgets::AddBoxText(w, *panel, text_name, {0, 0}, box, kLineEm, order + 10,
                                 TextAnchor::MiddleCenter, TextAlignment::Center, kLightText);
  // A line too wide for the panel breaks again rather than shrinking (its own breaks stay).
  auto* wrap = text->gameObject().AddComponent<TextWrap>();
  wrap->maxWidth = box.x;
  wrap->maxHeight = box.y;
  wrap->designSize = kLineEm;
  wrap->keepBreaks = true;
  return text;
}

}  // namespace

engine::GameObject* BuildEndingTemplate(engine::World& w) {
  const int order = screen_widgets::kEndingOrder;
  engine::GameObject* root = dialog_kit::UiObject(w, "Ending", nullptr);
  Ending* ending = root->AddComponent<Ending>();
  engine::Ref<Ending> ref = ending->SelfRef<Ending>();
  root->AddComponent<engine::AudioSource>()->SetLoop(true);
  ending->clip_ending_1 = engine::Resources::Load<engine::AudioClip>("bgm/ending_1");
  ending->clip_ending_2 = engine::Resources::Load<engine::AudioClip>("bgm/ending_2");
  ending->bg = dialog_kit::UiObject(w, "bg", root)->SelfRef();

  // The creature of the final tableau, under the panels: its rays pass behind the lines.
  ending->sprite =
      screen_widgets::AddAnimSprite(w, *root, "ending_sprite", kCreature, order + 2, false)
          ->SelfRef<KfSprite>();
  ending->ending_text =
      TextPanel(w, *root, "black_panel", "ending_text", -215, kDialoguePanel, &ending->black_panel)
          ->SelfRef<engine::TextMesh>();
  ending->ending_2_text =
      TextPanel(w, *root, "last_panel", "ending_2_text", -222, kTableauPanel, &ending->last_panel)
          ->SelfRef<engine::TextMesh>();

  ending->icon_retry =
      EndingIcon(w, *root, "icon_retry", -150, kRetry, ref, &Ending::OnClickRetry)->SelfRef();
  ending->icon_nimbet =
      EndingIcon(w, *root, "icon_nimbet", 0, kBook, ref, &Ending::OnClickNimbet)->SelfRef();
  ending->icon_tweet =
      EndingIcon(w, *root, "icon_tweet", 150, kShare, ref, &Ending::OnClickTweet)->SelfRef();

  // The update notice in the top corner, above the final form; tapping its ribbon opens the
  // other-apps screen. The ribbon is the notice's animation: the button's own face stays clear
  // unless the animation is missing, when its stand-in plate shows.
  engine::GameObject* notice =
      dialog_kit::UiObject(w, "update_info", root, {kNotice.x, kNotice.y, 0});
  screen_widgets::AddAnimSprite(w, *notice, "update_info_run_kfa", {0, 0}, order + 22, true);
  engine::UISprite* face = nullptr;
  dialog_kit::AddButton(
      w, *notice, "b_tobbin", {}, kNoticeHit, order + 16, kApps[dialog_kit::LanguageIndex()],
      [ref] {
        if (Ending* e = ref.get()) e->OnClickTobbin();
      },
      &face);
  if (face) face->color.a = 0;
  ending->update_info = notice->SelfRef();
  return root;
}
