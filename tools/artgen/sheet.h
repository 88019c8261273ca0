// A picture sheet: named pictures packed onto one PNG, row by row, tallest first. Pictures are
// added with their size and a drawing function, then packed and drawn in one go.
#pragma once

#include <cairo.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/artgen/pixel_rect.h"

namespace artgen {

class Sheet {
 public:
  // width: the sheet's fixed width in pixels; pictures keep `padding` clear pixels between them.
  explicit Sheet(int width, int padding = 2);
  ~Sheet();
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;

  // The drawing function sees the picture's own box at (0, 0) - (w, h), clipped to it.
  void Add(const std::string& name, int w, int h, std::function<void(cairo_t*)> draw);
  // Places and draws every picture. False when a picture is wider than the sheet or a name
  // was added twice (*error says which). With draw false it only places them (the layout of
  // a sheet drawn elsewhere).
  bool Pack(std::string* error, bool draw = true);

  const PixelRect* Find(const std::string& name) const;
  const std::map<std::string, PixelRect>& rects() const { return rects_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Writes the packed sheet as a PNG with its packed-pixels twin (WriteSurfacePicture); false
  // when a file cannot be written.
  bool WritePng(const std::string& path) const;

 private:
  struct Item {
    std::string name;
    int w, h;
    std::function<void(cairo_t*)> draw;
  };
  int width_;
  int padding_;
  int height_ = 0;
  std::vector<Item> items_;
  std::map<std::string, PixelRect> rects_;
  cairo_surface_t* surface_ = nullptr;
};

}  // namespace artgen
