#include "tools/kfimport/png_info.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Far more than the largest picture the header check lets through needs.
constexpr off_t kMaxPngBytes = off_t{256} << 20;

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

// The whole file, read only when it is a regular file: a FIFO or a device named as an image
// would block the import or never end. Opened without blocking, then checked on the open
// file, so what is checked is what is read.
bool ReadRegularFile(const std::string& path, std::vector<unsigned char>* bytes,
                     std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open";
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    *error = "not a regular file";
    ok = false;
  } else if (ok && st.st_size > kMaxPngBytes) {
    *error = "file of " + std::to_string(st.st_size) + " bytes is too large";
    ok = false;
  }
  if (ok) {
    bytes->resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (ok && done < bytes->size()) {
      const ssize_t n = ::read(fd, bytes->data() + done, bytes->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        *error = "cannot read";
        ok = false;
      } else {
        done += static_cast<size_t>(n);
      }
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

std::optional<PngInfo> ReadPngInfo(const std::string& path, std::string* error) {
  std::vector<unsigned char> bytes;
  if (!ReadRegularFile(path, &bytes, error)) return std::nullopt;
  // Signature (8), IHDR length and tag (8), width, height, depth, colour type.
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 26 || !std::equal(kSignature, kSignature + 8, bytes.begin()) ||
      std::string(reinterpret_cast<const char*>(&bytes[12]), 4) != "IHDR") {
    *error = "not a PNG file";
    return std::nullopt;
  }
  const unsigned char* head = bytes.data();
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
