/*
 * Shrinks a text mesh by the ratio of its box to its measured bounds.
 */
#include "shell/text_fit.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/text_mesh.h"

void TextFit::Fit() {
  auto* text = gameObject().GetComponent<engine::TextMesh>();
  if (!text) return;
  if (designSize <= 0) designSize = text->characterSize;
  // Bounds are measured at the full design size, so an earlier shrink does not carry over to a
  // shorter text.
  text->characterSize = designSize;
  const engine::Rect box = text->textBounds();
  float scale = 1.0f;
  if (maxWidth > 0 && box.width > maxWidth) scale = std::min(scale, maxWidth / box.width);
  if (maxHeight > 0 && box.height > maxHeight) scale = std::min(scale, maxHeight / box.height);
  text->characterSize = designSize * scale;
}

void TextFit::ScaleDesignSize(float factor) {
  // The mesh's size is taken first, since a factor applied to 0 would be lost.
  if (designSize <= 0)
    if (auto* text = gameObject().GetComponent<engine::TextMesh>())
      designSize = text->characterSize;
  designSize *= factor;
  Fit();
}

void TextFit::FitOn(engine::TextMesh* text) {
  if (!text) return;
  if (auto* fit = text->gameObject().GetComponent<TextFit>()) fit->Fit();
}
