/*
 * Copies sortingOrder to the renderer every frame, overriding values set elsewhere in between.
 */
#include "shell/custom_text.h"

#include "engine/core/game_object.h"

void CustomText::Apply() {
  if (!renderer)
    if (engine::Renderer* r = gameObject().GetComponent<engine::Renderer>())
      renderer = r->SelfRef<engine::Renderer>();
  if (engine::Renderer* r = renderer.get()) r->sortingOrder = sortingOrder;
}
