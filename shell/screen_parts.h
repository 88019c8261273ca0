// What the book, the ending and the screens they open over themselves (the confirmation, the
// other-apps screen) share: building a screen from its template and closing it again, finding
// a named part's component, showing a part or a sprite's art, setting a text on its panel, the
// animations they play, and the new turn their retry starts.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_sprite.h"

class GameMain;
class KfAnimation;

namespace screen_parts {

// Where the screens' animations (the forms, the gauges, the notices) live.
inline constexpr const char* kAnimationDir = "kfpj/Export/assets/";

// The component T of `object`; absent without the object or the component.
template <class T>
T* ComponentOf(engine::GameObject* object) {
  return object ? object->GetComponent<T>() : nullptr;
}

// The component T of the part at `path` ("Background", "update_info/b_tobbin") under
// `parent`; absent without the parent, the part or the component.
template <class T>
T* PartOf(engine::GameObject* parent, std::string_view path) {
  engine::Transform* part = parent ? parent->transform().Find(path) : nullptr;
  return part ? part->gameObject().GetComponent<T>() : nullptr;
}

// Builds the screen template `path` (a "prefab/...") in the world; its component T, absent
// (logged by the templates) when there is no such template, or when its root has no T.
template <class T>
engine::Ref<T> OpenScreen(engine::World& world, std::string_view path) {
  return engine::Ref<T>(ComponentOf<T>(engine::Templates::Instantiate(path, world)));
}

// Destroys the screen that `screen` holds (the end of the frame takes it down) and forgets it;
// false when it held none.
template <class T>
bool CloseScreen(engine::World& world, engine::Ref<T>& screen) {
  T* open = screen.get();
  screen = nullptr;
  if (!open) return false;
  world.Destroy(&open->gameObject());
  return true;
}

// Shows or hides the object, when there is one.
void SetActive(engine::GameObject* object, bool on);
inline void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
  SetActive(object.get(), on);
}
// Sets the sprite's art, when there is a sprite.
void SetSpriteName(engine::UISprite* sprite, const std::string& name);
inline void SetSpriteName(const engine::Ref<engine::UISprite>& sprite, const std::string& name) {
  SetSpriteName(sprite.get(), name);
}

// Sets a text on its panel: broken again to the panel's width where the text sets its own
// lines (a TextWrap), otherwise as written and shrunk to fit where it fits itself (a TextFit).
void ShowText(engine::TextMesh& text, const std::string& words);

// The animation `name` ("g_13_stay_1_run_kfa") of the screens' folder; absent (logged) when
// it cannot be loaded.
std::shared_ptr<const KfAnimation> LoadAnimation(const std::string& name);
// The same, quietly absent when there is no such animation.
std::shared_ptr<const KfAnimation> LoadAnimationIfPresent(const std::string& name);

// A new turn from the first form, as a retry starts it: the field's camera back to its first
// size, the progress reset (and saved), the main creature restarted and the gauge emptied.
// Any of them may be missing.
void StartNewTurn(GameMain* game);

}  // namespace screen_parts
