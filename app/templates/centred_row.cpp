/*
 * Lays out the row in two passes: count the active items, then place them.
 */
#include "app/templates/centred_row.h"

void CentredRow::Arrange() {
  int shown = 0;
  for (const auto& item : items)
    if (item && item->activeSelf()) ++shown;
  // Three shown at step 86 start at -86, then 0 and 86.
  float x = -0.5f * step * static_cast<float>(shown - 1);
  for (const auto& item : items) {
    engine::GameObject* o = item.get();
    if (!o || !o->activeSelf()) continue;
    engine::Vector3& p = o->transform().localPosition;
    if (p.x != x || p.y != y) p = {x, y, p.z};
    x += step;
  }
}
