// A 2D texture: RGBA8 pixels, row 0 at the top; loaded from and saved to PNG files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
 public:
  Texture() = default;
  // A texture of the given size, all pixels transparent black.
  Texture(std::string name, int width, int height)
      : name(std::move(name)),
        width(width),
        height(height),
        pixels(static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0) * 4) {}
  virtual ~Texture() = default;

  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  // Bumped every time the pixels change; the backend re-uploads when it differs from
  // the version it last uploaded. Call MarkChanged() after writing `pixels` directly.
  std::uint64_t version = 1;
  void MarkChanged() { ++version; }
  // Replaces size and pixels and bumps the version. False plus an error line when
  // rgba.size() is not width * height * 4 (the texture is then unchanged).
  bool SetPixels(int width, int height, std::vector<std::uint8_t> rgba);

  // Filled in by the render backend (its texture object); opaque here.
  std::shared_ptr<void> backend;

  // Loads a PNG file as 8-bit RGBA (palette, grey, 16-bit and interlaced files are
  // converted). Named after the file without folder and extension. Null plus one error
  // line on failure. Only a regular file is read.
  static std::shared_ptr<Texture> LoadPng(const std::string& file);
  // Writes rgba (width * height * 4 bytes, row 0 at the top) as a PNG file.
  // False plus one error line on failure.
  static bool SavePng(const std::string& file, int width, int height,
                      const std::vector<std::uint8_t>& rgba);
};

}  // namespace engine
