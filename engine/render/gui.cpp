#include "engine/render/gui.h"

#include <vector>

#include "engine/core/context.h"

namespace engine {
namespace {

struct Overlay {
  std::vector<GuiLabel> slots;  // grows to the most labels a frame used; never shrinks
  std::size_t count = 0;
};

Overlay& overlay() {
  return Context::Current().Slot<Overlay>();
}

}  // namespace

void GUI::Label(Rect position, std::string_view text) {
  Overlay& o = overlay();
  if (o.count == o.slots.size()) o.slots.emplace_back();
  GuiLabel& l = o.slots[o.count++];
  l.position = position;
  l.text.assign(text.begin(), text.end());  // reuses the slot's storage
}

std::span<const GuiLabel> GUI::labels() {
  Overlay& o = overlay();
  return std::span<const GuiLabel>(o.slots.data(), o.count);
}

void GUI::BeginFrame() {
  overlay().count = 0;
}

}  // namespace engine
