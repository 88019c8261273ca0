// Builders the ending and book templates add to the dialog kit: texts that shrink to stay in
// their panels, animated sprites on the UI layer and icon buttons whose face sits on a child
// "Background". Laid out in the virtual pixels of a 540x960 portrait screen (origin at the
// screen's centre, y up); the UI root fits that design to other screens.
#pragma once

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_button.h"

class KfSprite;

namespace screen_widgets {

// Sorting orders: the book draws over the ending, both under the dialogs.
inline constexpr int kEndingOrder = 300;
inline constexpr int kBookOrder = 500;

// A text whose anchor point is pos; after each change of text the screen shrinks it to
// stay within box (TextFit). Character size in virtual pixels per em.
engine::TextMesh* AddBoxText(engine::World& w, engine::GameObject& parent, const std::string& name,
                             engine::Vector2 pos, engine::Vector2 box, float em, int order,
                             engine::TextAnchor anchor, engine::TextAlignment align,
                             engine::Color color);
// An animated sprite on its own UI object; it draws nothing until given an animation.
KfSprite* AddAnimSprite(engine::World& w, engine::GameObject& parent, const std::string& name,
                        engine::Vector2 pos, int order, bool play_at_start);
// A button object whose face is the atlas sprite of its child "Background"; a labelled
// plate stands in while the atlas lacks the face's sprite.
engine::GameObject* AddIconButton(engine::World& w, engine::GameObject& parent,
                                  const std::string& name, engine::Vector2 pos,
                                  engine::Vector2 size, int order, const std::string& label,
                                  std::function<void()> on_click);

// The height of the UI root's virtual screen: the design's 960, or more on a screen narrower
// than the design, which keeps 540 across.
float VirtualHeight();

// Shrinks the stand-in label of a button made by the dialog kit (or by AddIconButton) to stay
// inside its plate of the given size.
void FitStandInLabel(engine::GameObject& button, engine::Vector2 size);

}  // namespace screen_widgets
