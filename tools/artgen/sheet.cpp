#include "tools/artgen/sheet.h"

#include <algorithm>

#include "tools/artgen/png_out.h"

namespace artgen {

Sheet::Sheet(int width, int padding) : width_(width), padding_(padding) {}

Sheet::~Sheet() {
  if (surface_) cairo_surface_destroy(surface_);
}

void Sheet::Add(const std::string& name, int w, int h, std::function<void(cairo_t*)> draw) {
  items_.push_back({name, std::max(1, w), std::max(1, h), std::move(draw)});
}

bool Sheet::Pack(std::string* error, bool draw) {
  std::vector<const Item*> order;
  for (const Item& it : items_) order.push_back(&it);
  std::stable_sort(order.begin(), order.end(),
                   [](const Item* a, const Item* b) { return a->h > b->h; });
  int x = padding_, y = padding_, row_h = 0;
  for (const Item* it : order) {
    if (it->w + 2 * padding_ > width_) {
      *error = "picture \"" + it->name + "\" is wider than its sheet";
      return false;
    }
    if (x + it->w + padding_ > width_) {
      x = padding_;
      y += row_h + padding_;
      row_h = 0;
    }
    if (!rects_.emplace(it->name, PixelRect{x, y, it->w, it->h}).second) {
      *error = "picture \"" + it->name + "\" is added twice";
      return false;
    }
    x += it->w + padding_;
    row_h = std::max(row_h, it->h);
  }
  height_ = (y + row_h + padding_ + 3) / 4 * 4;
  if (!draw) return true;
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  cairo_t* cr = cairo_create(surface_);
  for (const Item* it : order) {
    const PixelRect& r = rects_.at(it->name);
    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_clip(cr);
    cairo_translate(cr, r.x, r.y);
    cairo_new_path(cr);
    it->draw(cr);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface_);
  return true;
}

const PixelRect* Sheet::Find(const std::string& name) const {
  auto it = rects_.find(name);
  return it == rects_.end() ? nullptr : &it->second;
}

bool Sheet::WritePng(const std::string& path) const {
  return surface_ && WriteSurfacePng(surface_, path);
}

}  // namespace artgen
