// A 2D texture: RGBA8 pixels, row 0 at the top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Texture {
 public:
  Texture() = default;
  Texture(std::string name, int width, int height)
      : name(std::move(name)), width(width), height(height),
        pixels(static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0) * 4) {}
  virtual ~Texture() = default;

  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};

}  // namespace engine
