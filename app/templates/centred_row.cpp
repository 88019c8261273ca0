#include "app/templates/centred_row.h"

void CentredRow::Arrange() {
  int shown = 0;
  for (const auto& item : items)
    if (item && item->activeSelf()) ++shown;
  float x = -0.5f * step * static_cast<float>(shown - 1);
  for (const auto& item : items) {
    engine::GameObject* o = item.get();
    if (!o || !o->activeSelf()) continue;
    o->transform().localPosition = {x, y, o->transform().localPosition.z};
    x += step;
  }
}
