/*
 * Collects named drawing callbacks with their sizes, works out where each goes on a sheet of fixed
 * width and, if asked, paints them there with cairo. Adding only stores a picture; packing checks
 * the list, tries several sort orders, keeps the lowest layout and draws from it. Lookups and the
 * PNG output use what packing left behind, so it has to come first.
 */
#include "tools/artgen/sheet.h"

#include <algorithm>
#include <climits>
#include <map>

#include "tools/artgen/png_out.h"

namespace artgen {

Sheet::Sheet(int width, int padding) : width_(width), padding_(padding) {}

Sheet::~Sheet() {
  if (surface_) cairo_surface_destroy(surface_);
}

void Sheet::Add(const std::string& name, int w, int h, std::function<void(cairo_t*)> draw) {
  // At least one pixel each way, so a picture covers some column and Place never divides by zero,
  // even without padding.
  items_.push_back({name, std::max(1, w), std::max(1, h), std::move(draw)});
}

namespace {

struct Placed {
  std::map<std::string, PixelRect> rects;
  int bottom = 0;
};

// Skyline packing in the given order: each picture goes where its top lands highest, counting
// the room it would leave unused beneath it as if it lay that much lower.
template <class Item>
Placed Place(const std::vector<const Item*>& order, int width, int padding) {
  Placed out;
  // The first free row of each column; starting at the padding keeps a clear margin along the top.
  std::vector<int> sky(static_cast<std::size_t>(width), padding);
  for (const Item* it : order) {
    const int w = it->w + padding;
    int best_x = padding, best_y = 0;
    long best_score = LONG_MAX;
    for (int x = padding; x + w <= width; ++x) {
      int y = *std::max_element(sky.begin() + x, sky.begin() + x + w);
      if (y >= best_score) continue;
      long waste = 0;
      for (int c = x; c < x + w; ++c) waste += y - sky[static_cast<std::size_t>(c)];
      // The top plus the average gap per column. With w 12, a top at 50 and six columns free from
      // 30, the waste is 120 and the score 60, so a flat spot at 55 wins.
      long score = y + waste / w;
      if (score < best_score) {
        best_score = score;
        best_y = y;
        best_x = x;
      }
    }
    out.rects[it->name] = PixelRect{best_x, best_y, it->w, it->h};
    std::fill(sky.begin() + best_x, sky.begin() + best_x + w, best_y + it->h + padding);
    out.bottom = std::max(out.bottom, best_y + it->h);
  }
  return out;
}

}  // namespace

bool Sheet::Pack(std::string* error, bool draw) {
  std::vector<const Item*> order;
  for (const Item& it : items_) {
    // Guarantees Place at least one x that fits; without it the skyline would be filled past its
    // end.
    if (it.w + 2 * padding_ > width_) {
      *error = "picture \"" + it.name + "\" is wider than its sheet";
      return false;
    }
    for (const Item* seen : order)
      if (seen->name == it.name) {
        *error = "picture \"" + it.name + "\" is added twice";
        return false;
      }
    order.push_back(&it);
  }
  // A few orders are tried and the lowest sheet kept; each is fixed, so the result is too.
  using Less = bool (*)(const Item*, const Item*);
  const Less orders[] = {
      [](const Item* a, const Item* b) { return a->h > b->h; },
      [](const Item* a, const Item* b) { return a->w * a->h > b->w * b->h; },
      [](const Item* a, const Item* b) { return a->w > b->w; },
      [](const Item* a, const Item* b) { return std::max(a->w, a->h) > std::max(b->w, b->h); },
  };
  Placed best;
  best.bottom = INT_MAX;
  std::vector<const Item*> best_order;
  for (Less less : orders) {
    std::vector<const Item*> sorted = order;
    // Stable, so pictures that compare equal stay in the order they were added.
    std::stable_sort(sorted.begin(), sorted.end(), less);
    Placed p = Place(sorted, width_, padding_);
    if (p.bottom < best.bottom) {
      best = std::move(p);
      best_order = sorted;
    }
  }
  rects_ = std::move(best.rects);
  order = best_order;
  int y = best.bottom, row_h = 0;
  // Bottom margin included, rounded up to a multiple of 4: a bottom of 101 with padding 2 gives
  // 104.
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
  // False as well when nothing was drawn, as after a pack with draw false.
  return surface_ && WriteSurfacePicture(surface_, path);
}

}  // namespace artgen
