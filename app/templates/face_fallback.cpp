#include "app/templates/face_fallback.h"

void FaceFallback::Apply() {
  engine::GameObject* s = stand_in.get();
  const engine::UISprite* f = face.get();
  if (!s) return;
  bool missing = !f || !f->hasSprite();
  if (s->activeSelf() != missing) s->SetActive(missing);
  if (!missing || labels.empty() || !f || f->spriteName == labelled_for_) return;
  labelled_for_ = f->spriteName;
  if (engine::TextMesh* t = label.get()) {
    // Clearing first leaves the label blank when no entry matches.
    t->text.clear();
    for (const auto& [start, text] : labels)
      if (labelled_for_.rfind(start, 0) == 0) {
        t->text = text;
        break;
      }
  }
}
