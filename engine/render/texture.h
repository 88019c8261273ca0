// A 2D texture: RGBA8 pixels (or one byte of coverage a pixel), row 0 at the top; loaded from
// and saved to PNG files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How a texture's pixels are stored.
enum class TextureFormat {
  kRgba8,      // four bytes a pixel: red, green, blue, alpha
  kCoverage8,  // one byte a pixel: the alpha of a white picture (a glyph atlas)
};

class Texture {
 public:
  Texture() = default;
  // A texture of the given size, all pixels transparent black (of a coverage texture, white
  // with no coverage).
  Texture(std::string name, int width, int height, TextureFormat format = TextureFormat::kRgba8)
      : name(std::move(name)),
        width(width),
        height(height),
        format(format),
        pixels(static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0) *
               BytesPerPixel(format)) {}
  virtual ~Texture() = default;

  static constexpr int BytesPerPixel(TextureFormat format) {
    return format == TextureFormat::kCoverage8 ? 1 : 4;
  }

  std::string name;
  int width = 0;
  int height = 0;
  TextureFormat format = TextureFormat::kRgba8;
  std::vector<std::uint8_t> pixels;  // width * height * BytesPerPixel(format) bytes

  // A texture of the given size whose pixels (all zero: transparent black, or no coverage) are
  // zeroed storage straight from the allocator, as calloc gives it, rather than `pixels`: for a
  // large texture filled a little at a time (a glyph atlas), whose untouched pages then take
  // no memory and no time. Its pixels are at data(); `pixels` stays empty.
  static std::shared_ptr<Texture> Zeroed(std::string name, int width, int height,
                                         TextureFormat format);
  // The pixels, in `pixels` or in the zeroed storage (byteCount() bytes).
  std::uint8_t* data() { return zeroed_ ? zeroed_.get() : pixels.data(); }
  const std::uint8_t* data() const { return zeroed_ ? zeroed_.get() : pixels.data(); }
  std::size_t byteCount() const { return zeroed_ ? zeroed_bytes_ : pixels.size(); }

  // Whether the pixels are exactly width * height pixels of the format (of a texture whose
  // decoding waits for its first use, only once EnsurePixels has run).
  bool HasPixels() const {
    return width > 0 && height > 0 &&
           byteCount() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                              static_cast<std::size_t>(BytesPerPixel(format));
  }

  // A texture loaded with PixelDecode::kOnFirstUse from a packed file keeps the file's checked
  // bytes and leaves pixels empty until this decodes them (the renderer calls it before an
  // upload); a picture nothing draws costs only its file. True when pixels holds the picture;
  // false plus one error line when the bytes do not decode (pixels then stays empty).
  bool EnsurePixels();
  // Whether pixels still waits for EnsurePixels.
  bool pixelsPending() const { return pending_ != nullptr; }

  // Bumped every time the pixels change; the backend re-uploads when it differs from
  // the version it last uploaded. Call MarkChanged() after writing `pixels` directly.
  std::uint64_t version = 1;
  void MarkChanged() { ++version; }
  // Replaces size and pixels (the format becomes RGBA8) and bumps the version. False plus an
  // error line when rgba.size() is not width * height * 4 (the texture is then unchanged).
  bool SetPixels(int width, int height, std::vector<std::uint8_t> rgba);

  // Filled in by the render backend (its texture object); opaque here.
  std::shared_ptr<void> backend;

  // Far more than the file of the largest picture a texture may have needs.
  static constexpr std::size_t kMaxPngFileBytes = std::size_t{256} << 20;
  // Loads a PNG file as 8-bit RGBA (palette, grey, 16-bit and interlaced files are
  // converted). Named after the file without folder and extension. Null plus one error
  // line on failure. With width and height given, a file whose header states another size is
  // refused before its pixels are decoded, so a small file that claims a huge picture costs
  // nothing. LoadPng is ReadPngFile, then DecodePng.
  static std::shared_ptr<Texture> LoadPng(const std::string& file, int width = 0, int height = 0);
  // The bytes of a PNG file, read only when it is a regular file of at most kMaxPngFileBytes.
  // Absent plus one error line otherwise.
  static std::optional<std::string> ReadPngFile(const std::string& file);
  // Decodes the bytes of the PNG file named file, as LoadPng does.
  static std::shared_ptr<Texture> DecodePng(std::string_view png, const std::string& file,
                                            int width = 0, int height = 0);
  // The game's generated pictures are also stored packed, in a .tex file beside the PNG made
  // from the same pixels (name.tex beside name.png), which decodes near memcpy speed:
  //   "NBTX", then little-endian 32-bit words: the version (1), width, height, the byte count
  //   and CRC-32 of that PNG file, the byte count and CRC-32 of the payload; then the payload:
  //   the RGBA rows, the top row first, as one LZ4 block.
  static constexpr std::size_t kPackedHeaderBytes = 32;
  // The packed file of a picture named by its PNG file; empty when the name is not a .png.
  static std::string PackedFileOf(const std::string& png_file);
  // The bytes of the packed file of rgba (width * height * 4 bytes), made from the same pixels
  // as the PNG file png. False with the reason in *error when the size does not match.
  static bool EncodePacked(int width, int height, const std::vector<std::uint8_t>& rgba,
                           std::string_view png, std::string* out, std::string* error);
  // A picture's stored bytes, as ReadPicture finds them.
  struct PictureBytes {
    std::string file;   // the file read: the packed file, or the PNG
    std::string bytes;  // its contents
    bool packed = false;
  };
  // The stored bytes of the picture named by png_file: its packed file when there is one that
  // was made from the PNG as the PNG stands (or the PNG is gone), else the PNG's. Absent plus
  // one error line when neither can be read.
  static std::optional<PictureBytes> ReadPicture(const std::string& png_file);
  // When a picture's pixels are decoded: now, or (of a packed file, whose header and checksum
  // are checked now) on first use, see EnsurePixels. A PNG is always decoded now.
  enum class PixelDecode { kNow, kOnFirstUse };
  // Decodes a picture's stored bytes as LoadPng does (the size check included), named after
  // the file without folder and extension.
  static std::shared_ptr<Texture> DecodePicture(const PictureBytes& picture, int width = 0,
                                                int height = 0,
                                                PixelDecode when = PixelDecode::kNow);
  // ReadPicture, then DecodePicture.
  static std::shared_ptr<Texture> LoadPicture(const std::string& png_file, int width = 0,
                                              int height = 0, PixelDecode when = PixelDecode::kNow);

  // Writes rgba (width * height * 4 bytes, row 0 at the top) as a PNG file, whole: a regular
  // file there is replaced, anything else there (a link, a pipe, a device, a folder) is left
  // as it is and refused. False plus one error line on failure.
  static bool SavePng(const std::string& file, int width, int height,
                      const std::vector<std::uint8_t>& rgba);
  // SavePng without the error line: false with the reason in *error.
  static bool WritePng(const std::string& file, int width, int height,
                       const std::vector<std::uint8_t>& rgba, std::string* error);

 private:
  struct FreeBytes {
    void operator()(std::uint8_t* p) const;
  };
  // The packed file whose pixels wait for EnsurePixels, and its name.
  std::unique_ptr<PictureBytes> pending_;
  // The zeroed storage of a texture made by Zeroed, and its size.
  std::unique_ptr<std::uint8_t, FreeBytes> zeroed_;
  std::size_t zeroed_bytes_ = 0;
};

}  // namespace engine
