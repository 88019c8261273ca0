#include "tools/kfimport/png_info.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace {

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

int ChannelsOf(int colour_type) {
  switch (colour_type) {
    case 0:
      return 1;  // grey
    case 2:
      return 3;  // RGB
    case 3:
      return 1;  // palette index
    case 4:
      return 2;  // grey + alpha
    case 6:
      return 4;  // RGBA
    default:
      return 0;
  }
}

}  // namespace

std::optional<PngInfo> ReadPngInfo(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open";
    return std::nullopt;
  }
  // Signature (8), IHDR length and tag (8), width, height, depth, colour type.
  std::array<unsigned char, 26> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (in.gcount() != static_cast<std::streamsize>(head.size()) ||
      !std::equal(kSignature, kSignature + 8, head.begin()) ||
      std::string(reinterpret_cast<char*>(&head[12]), 4) != "IHDR") {
    *error = "not a PNG file";
    return std::nullopt;
  }
  PngInfo info;
  uint32_t w = BigEndian32(&head[16]);
  uint32_t h = BigEndian32(&head[20]);
  int channels = ChannelsOf(head[25]);
  if (w == 0 || h == 0 || w > 16384 || h > 16384 || channels == 0) {
    *error = "unsupported PNG header";
    return std::nullopt;
  }
  info.width = static_cast<int>(w);
  info.height = static_cast<int>(h);
  info.bpp = head[24] * channels;

  // Decode once through libpng's simplified interface to prove the data is readable.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *error = image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    *error = image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  return info;
}
