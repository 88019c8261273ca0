// A rectangle of pixels on a picture, origin top-left.
#pragma once

namespace artgen {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  int right() const { return x + w; }
  int bottom() const { return y + h; }
};

}  // namespace artgen
