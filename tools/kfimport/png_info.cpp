#include "tools/kfimport/png_info.h"

#include <png.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/regular_file.h"

namespace {

// Far more than the largest picture the header check lets through needs.
constexpr std::size_t kMaxPngBytes = std::size_t{256} << 20;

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
  // Read only when it is a regular file: a FIFO or a device named as an image would block the
  // import or never end.
  const std::optional<std::string> file = engine::ReadRegularFile(path, kMaxPngBytes, error);
  if (!file) return std::nullopt;
  const std::string& bytes = *file;
  const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
  // Signature (8), IHDR length and tag (8), width, height, depth, colour type.
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 26 || !std::equal(kSignature, kSignature + 8, head) ||
      bytes.compare(12, 4, "IHDR") != 0) {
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
  // Deflate packs at most about 1032 bytes into one: a file far too short for the picture its
  // header claims is refused before a buffer of that size is made to decode it.
  const uint64_t raw = (uint64_t{w} * static_cast<uint64_t>(info.bpp) / 8 + 1) * h;
  if (raw / 1032 > bytes.size()) {
    *error = "data too short for a " + std::to_string(w) + " x " + std::to_string(h) + " picture";
    return std::nullopt;
  }

  // Decode once through libpng's simplified interface to prove the data is readable.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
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
