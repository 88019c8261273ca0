// Building blocks of the dialog screens made in code: each screen hangs under the UI root of
// the world (one of its own when there is none), is laid out in the virtual pixels of a
// 540x960 portrait screen, and draws its panels from a solid-colour atlas made in code, so a
// screen is whole and usable even when the game's UI atlas lacks a sprite.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_sprite.h"

namespace dialog_kit {

// The design screen the dialogs are laid out for, in virtual pixels.
inline constexpr float kDesignWidth = 540;
inline constexpr float kDesignHeight = 960;
// The smallest side of a button, in virtual pixels (a thumb's width).
inline constexpr float kMinButton = 64;
// Sorting orders: each screen draws over the ones it may open on.
inline constexpr int kRewardOrder = 700;
inline constexpr int kInfoOrder = 800;
inline constexpr int kQueryOrder = 900;

// Text colours: dark on the light panels.
inline constexpr engine::Color kInk{0.20f, 0.16f, 0.14f, 1};

// The game's UI atlas (absent when it is not there).
std::shared_ptr<engine::UIAtlas> UiAtlas();
// An atlas of one white sprite "solid", made once per resource cache.
std::shared_ptr<engine::UIAtlas> SolidAtlas();

// A new object on the UI layer: under parent, or, when parent is null, under the world's
// first UI root (a UI root with its own camera is made when the world has none).
engine::GameObject* UiObject(engine::World& w, const std::string& name, engine::GameObject* parent,
                             engine::Vector3 pos = {});

// A full-screen shade that takes every touch that misses the dialog's buttons.
void AddShade(engine::World& w, engine::GameObject& parent, int order);
// A rounded panel: a soft shadow, a light border and a cream fill, size in virtual
// pixels, centred on the object. Returns the fill, whose quad is the panel's rectangle.
engine::UISprite* AddPanel(engine::World& w, engine::GameObject& obj, engine::Vector2 size,
                           int order);
// A sprite widget of the game's atlas on obj, drawn at size.
engine::UISprite* AddArt(engine::GameObject& obj, const std::string& sprite, engine::Vector2 size,
                         int order);
// A button object named name with an art face of size, its hit area the same size; while the
// face's sprite is missing a plate with the label stands in for it.
engine::UIButton* AddButton(engine::World& w, engine::GameObject& parent, const std::string& name,
                            engine::Vector3 pos, engine::Vector2 size, int order,
                            const std::string& label, std::function<void()> on_click,
                            engine::UISprite** face);
// A sprite widget of the game's atlas on a new object, with a stand-in plate whose label
// follows the sprite name by labels (see FaceFallback) while the atlas lacks the sprite.
engine::UISprite* AddImage(engine::World& w, engine::GameObject& parent, const std::string& name,
                           engine::Vector3 pos, engine::Vector2 size, int order,
                           std::vector<std::pair<std::string, std::string>> labels);
// A centred text, character size in virtual pixels per em.
engine::TextMesh* AddText(engine::World& w, engine::GameObject& parent, const std::string& name,
                          engine::Vector3 pos, const std::string& text, float em, int order);

// The language group of the device for the dialogs' own words: 0 Japanese, 1 English,
// 2 Spanish (by the progress record's prefix).
int LanguageIndex();

}  // namespace dialog_kit
