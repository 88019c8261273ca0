// Size and depth of a PNG file, for the image records of an imported asset.
#pragma once

#include <optional>
#include <string>

struct PngInfo {
  int width = 0;
  int height = 0;
  // Bits per pixel: bit depth times channels (8 for a palette image, 32 for 8-bit RGBA).
  int bpp = 0;
};

// Reads the header and decodes the whole image once, so a PNG that would fail to load later
// fails here. Absent when the file is missing or not a readable PNG; *error then says why.
std::optional<PngInfo> ReadPngInfo(const std::string& path, std::string* error);
