/*
 * Moves pictures between files and 8-bit RGBA memory, as PNG through libpng or in a packed form:
 * an LZ4 block behind a header of eight four-byte words. LoadPicture lets ReadPicture choose
 * between the packed file and the PNG, then DecodePicture checks the bytes and either decodes them
 * or leaves them in pending_ for EnsurePixels. The header holds the length and CRC of the source
 * PNG, which is how an outdated packed file is told apart. The helpers report failure through an
 * error string, and the loading methods of Texture log it and return nothing.
 */
#include "engine/render/texture.h"

#include <lz4.h>
#include <lz4hc.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/regular_file.h"
#include "engine/core/write_folder.h"

namespace engine {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Cuts after the last slash of either kind and then at the last dot: "art/hero.idle.png" gives
// "hero.idle". A name whose only dot comes first, such as ".png", is kept whole.
std::string BaseName(const std::string& file) {
  std::size_t slash = file.find_last_of("/\\");
  std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  std::size_t dot = base.rfind('.');
  return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// libpng reports through these instead of printing; the message ends up in our one log line.
struct PngErrors {
  // A plain array needs no destructor, which suits a value filled in just before a longjmp; longer
  // messages are cut to 159 characters.
  char message[160] = "";
};

// libpng requires that this handler does not return. The jump lands at the setjmp in DecodePixels
// or EncodePng, so the libpng calls after that point may end there instead of coming back.
[[noreturn]] void OnPngError(png_structp png, png_const_charp msg) {
  auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
  if (errors) std::snprintf(errors->message, sizeof errors->message, "%s", msg ? msg : "");
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// A PNG file's bytes, handed to libpng as it asks for them.
struct PngSource {
  std::string_view bytes;
  std::size_t at = 0;
};

void ReadFromSource(png_structp png, png_bytep out, png_size_t n) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // Comparing n with what is left avoids an overflow in at + n. With 100 bytes and at = 90, a
  // request for 12 ends in png_error, which does not return, so the copy below is not reached.
  if (n > source->bytes.size() - source->at) png_error(png, "Read Error");
  std::memcpy(out, source->bytes.data() + source->at, n);
  source->at += n;
}

// Decodes a PNG file's bytes into 8-bit RGBA. With want_w > 0, a header that states another
// size than want_w x want_h is refused before the pixels are decoded. Returns false with *error
// set on failure.
bool DecodePixels(std::string_view bytes, int want_w, int want_h, int* w, int* h,
                  std::vector<std::uint8_t>* out, std::string* error) {
  // The length test comes first because png_sig_cmp reads 8 bytes.
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    *error = "not a PNG file";
    return false;
  }
  // Reading starts at 8, past the signature compared above; png_set_sig_bytes below must tell
  // libpng the same number.
  PngSource source{bytes, 8};
  PngErrors errors;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
  if (!png) {
    *error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    *error = "out of memory";
    return false;
  }
  // No local with a destructor is changed after the jump point: rows go straight into *out.
  if (setjmp(png_jmpbuf(png))) {
    // Reached through OnPngError's jump. Both png and info were set before setjmp and not changed
    // before the jump, so their values still hold here.
    png_destroy_read_struct(&png, &info, nullptr);
    *error = std::string("corrupt PNG data (") + errors.message + ")";
    return false;
  }
  png_set_read_fn(png, &source, ReadFromSource);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  int type = png_get_color_type(png, info);
  int depth = png_get_bit_depth(png, info);
  // Bounds the buffer before it is allocated: 16384 x 16384 x 4 is 1 GiB. It also keeps width * 4
  // within 32 bits and lets both sizes fit an int.
  if (width == 0 || height == 0 || width > 16384 || height > 16384) {
    png_destroy_read_struct(&png, &info, nullptr);
    *error = "unsupported image size";
    return false;
  }
  if (want_w > 0 &&
      (width != static_cast<png_uint_32>(want_w) || height != static_cast<png_uint_32>(want_h))) {
    png_destroy_read_struct(&png, &info, nullptr);
    *error = "the picture is " + std::to_string(width) + "x" + std::to_string(height) + ", not " +
             std::to_string(want_w) + "x" + std::to_string(want_h);
    return false;
  }
  // The steps from here bring the PNG layouts to four 8-bit channels. A 2-bit grey picture, for
  // example, is widened to 8 bits, given an alpha of 255, and has its grey copied to red, green
  // and blue.
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  // Transparency stored beside the pixels becomes real alpha here; libpng adds the filler byte
  // below only to pixels that still have no alpha.
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_PALETTE)
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Gives 7 for an interlaced file and 1 otherwise. It must be called before png_read_update_info,
  // which settles the row layout from the transformations asked for.
  int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The row loop below steps through *out by width * 4 bytes, so a longer row would run over the
  // next one and, at the end, past the buffer.
  if (png_get_rowbytes(png, info) != width * 4) {
    png_destroy_read_struct(&png, &info, nullptr);
    *error = "unsupported pixel layout";
    return false;
  }
  // Caught here so that the libpng structs are released; an exception leaving the function would
  // leak them.
  try {
    out->assign(static_cast<std::size_t>(width) * height * 4, 0);
  } catch (const std::bad_alloc&) {
    png_destroy_read_struct(&png, &info, nullptr);
    *error = "no memory for a " + std::to_string(width) + "x" + std::to_string(height) + " picture";
    return false;
  }
  // Each pass goes over all rows again and must get the same row memory, because a later pass
  // fills in the pixels that earlier ones left out.
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y)
      png_read_row(png, out->data() + static_cast<std::size_t>(y) * width * 4, nullptr);
  }
  // Reads on to the end chunk, so a file cut off after its last row still fails through the jump
  // above.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  *w = static_cast<int>(width);
  *h = static_cast<int>(height);
  return true;
}

constexpr char kPackedMagic[4] = {'N', 'B', 'T', 'X'};
constexpr std::uint32_t kPackedVersion = 1;

// Writes the lowest byte first whatever the machine's own byte order: 0x0102 becomes 02 01 00 00.
void PutWord(std::string* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t Word(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  // Undoes PutWord from the highest byte down. The cast keeps a byte such as 0xFF from being
  // sign-extended over the others. The caller must make sure that at + 3 lies inside bytes.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

std::uint32_t Crc(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GB a call; the files read are far smaller.
  crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
  return static_cast<std::uint32_t>(crc);
}

// The header words of a packed file, by position.
enum PackedWord { kVersion = 1, kWidth, kHeight, kPngBytes, kPngCrc, kPayloadBytes, kPayloadCrc };

// Must pass before Word is used on a header, since the length test is what keeps those reads
// inside the bytes.
bool IsPacked(std::string_view bytes) {
  return bytes.size() >= Texture::kPackedHeaderBytes &&
         std::memcmp(bytes.data(), kPackedMagic, 4) == 0;
}

// Whether the packed file was made from this PNG file.
bool PackedFrom(std::string_view packed, std::string_view png) {
  // The conditions run from cheap to costly: the CRC of the whole PNG is computed only when its
  // length already agrees.
  return IsPacked(packed) && Word(packed, 4 * kPngBytes) == png.size() &&
         Word(packed, 4 * kPngCrc) == Crc(png);
}

// Checks a packed file's header and payload, as DecodePixels checks a PNG's header: the size
// in *w, *h. Returns false with *error set when the file cannot be used.
bool CheckPacked(std::string_view bytes, int want_w, int want_h, int* w, int* h,
                 std::string* error) {
  if (!IsPacked(bytes)) {
    *error = "not a packed picture";
    return false;
  }
  if (Word(bytes, 4 * kVersion) != kPackedVersion) {
    *error = "packed picture of version " + std::to_string(Word(bytes, 4 * kVersion)) + ", not " +
             std::to_string(kPackedVersion);
    return false;
  }
  const std::uint32_t width = Word(bytes, 4 * kWidth), height = Word(bytes, 4 * kHeight);
  // Tested while still unsigned, so a word such as 0xFFFFFFFF is refused here and does not turn
  // negative in the casts to int below.
  if (width == 0 || height == 0 || width > 16384 || height > 16384) {
    *error = "unsupported image size";
    return false;
  }
  if (want_w > 0 && (width != static_cast<std::uint32_t>(want_w) ||
                     height != static_cast<std::uint32_t>(want_h))) {
    *error = "the picture is " + std::to_string(width) + "x" + std::to_string(height) + ", not " +
             std::to_string(want_w) + "x" + std::to_string(want_h);
    return false;
  }
  const std::string_view payload = bytes.substr(Texture::kPackedHeaderBytes);
  // The sizes must be equal, so extra bytes after the payload are refused as well as missing ones.
  if (Word(bytes, 4 * kPayloadBytes) != payload.size()) {
    *error = "truncated packed picture";
    return false;
  }
  // The checksum covers the compressed bytes, so damage is found without inflating. A picture
  // whose decoding is put off can thus still be refused at load time.
  if (Word(bytes, 4 * kPayloadCrc) != Crc(payload)) {
    *error = "corrupt packed picture data (checksum)";
    return false;
  }
  *w = static_cast<int>(width);
  *h = static_cast<int>(height);
  return true;
}

// Decodes the payload of a packed file that CheckPacked passed into w x h 8-bit RGBA.
bool InflatePacked(std::string_view bytes, int width, int height, std::vector<std::uint8_t>* out,
                   std::string* error) {
  const std::string_view payload = bytes.substr(Texture::kPackedHeaderBytes);
  // With the sides CheckPacked allows this is at most 2^30, which fits the int that LZ4 takes.
  const std::size_t raw = static_cast<std::size_t>(width) * height * 4;
  try {
    out->resize(raw);
  } catch (const std::bad_alloc&) {
    *error = "no memory for a " + std::to_string(width) + "x" + std::to_string(height) + " picture";
    return false;
  }
  const int n = LZ4_decompress_safe(payload.data(), reinterpret_cast<char*>(out->data()),
                                    static_cast<int>(payload.size()), static_cast<int>(raw));
  // LZ4 returns a negative number for malformed data and otherwise the bytes written. A 2 x 3
  // picture must give exactly 24; fewer would leave the last pixels unfilled.
  if (n < 0 || static_cast<std::size_t>(n) != raw) {
    out->clear();
    *error = "corrupt packed picture data";
    return false;
  }
  return true;
}

// libpng's output goes to the std::string given as its io pointer.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

// The bytes are already in memory. A null in place of this function would make libpng use its
// default flush, which treats the io pointer as a FILE.
void FlushNothing(png_structp) {}

// Encodes 8-bit RGBA as a PNG file's bytes into *out. Returns false with *error set on failure.
bool EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba, std::string* out,
               std::string* error) {
  PngErrors errors;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    *error = "out of memory";
    return false;
  }
  // A libpng error in the calls below comes back here. By then *out may hold the start of a PNG,
  // so the caller must use it only when the result is true.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *error = errors.message;
    return false;
  }
  png_set_write_fn(png, out, AppendPngBytes, FlushNothing);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * width * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void Texture::FreeBytes::operator()(std::uint8_t* p) const {
  // The block comes from calloc in Zeroed, so it has to go back through free and not delete.
  std::free(p);
}

std::shared_ptr<Texture> Texture::Zeroed(std::string name, int width, int height,
                                         TextureFormat format) {
  auto tex = std::make_shared<Texture>();
  tex->name = std::move(name);
  tex->format = format;
  // Without an area there is nothing to allocate, and the texture returned carries just its name
  // and format.
  if (width <= 0 || height <= 0) return tex;
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                            static_cast<std::size_t>(BytesPerPixel(format));
  tex->zeroed_.reset(static_cast<std::uint8_t*>(std::calloc(bytes, 1)));
  // The size is set only after this check, so width and height do not describe memory that was not
  // obtained.
  if (!tex->zeroed_) throw std::bad_alloc();
  tex->zeroed_bytes_ = bytes;
  tex->width = width;
  tex->height = height;
  return tex;
}

bool Texture::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  // Negative sizes are refused before the casts, because -1 x -1 would wrap round to one pixel and
  // match 4 bytes of data. A 0 x 0 size with empty data passes.
  if (width < 0 || height < 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    Log::Error("Texture.SetPixels: pixel data does not match the size");
    return false;
  }
  this->width = width;
  this->height = height;
  format = TextureFormat::kRgba8;
  pixels = std::move(rgba);
  // Older sources of pixels are dropped with the old picture. If pending_ stayed, the next
  // EnsurePixels would inflate it over the pixels just set.
  pending_.reset();
  zeroed_.reset();
  zeroed_bytes_ = 0;
  ++version;
  return true;
}

std::optional<std::string> Texture::ReadPngFile(const std::string& file) {
  std::string error;
  std::optional<std::string> bytes;
  try {
    bytes = ReadRegularFile(file, kMaxPngFileBytes, &error);
  } catch (const std::bad_alloc&) {
    // Leaves bytes empty, so running out of memory is reported by the same log line as a failed
    // read.
    error = "no memory to read it";
  }
  if (!bytes) Log::Error("Texture: cannot read " + QuotePath(file) + ": " + error);
  return bytes;
}

// The file is not opened here; its name serves the log line and the texture's name. A width of 0
// or less accepts a picture of any allowed size.
std::shared_ptr<Texture> Texture::DecodePng(std::string_view png, const std::string& file,
                                            int width, int height) {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  std::string error;
  if (!DecodePixels(png, width, height, &w, &h, &rgba, &error)) {
    Log::Error("Texture: cannot read " + QuotePath(file) + ": " + error);
    return nullptr;
  }
  auto tex = std::make_shared<Texture>();
  tex->width = w;
  tex->height = h;
  tex->pixels = std::move(rgba);
  tex->name = BaseName(file);
  return tex;
}

// "art/hero.png" gives "art/hero.tex". The ending is compared exactly, so "HERO.PNG" gives an
// empty string, as does ".png" alone, and ReadPicture then looks for no packed file.
std::string Texture::PackedFileOf(const std::string& png_file) {
  constexpr std::string_view kPng = ".png";
  if (png_file.size() <= kPng.size() ||
      png_file.compare(png_file.size() - kPng.size(), kPng.size(), kPng) != 0)
    return "";
  return png_file.substr(0, png_file.size() - kPng.size()) + ".tex";
}

bool Texture::EncodePacked(int width, int height, const std::vector<std::uint8_t>& rgba,
                           std::string_view png, std::string* out, std::string* error) {
  // Holds to the same size limits as CheckPacked, which would refuse a larger picture when reading
  // it back. They also keep the byte count within an int for LZ4.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    *error = "pixel data does not match the size";
    return false;
  }
  const int raw = static_cast<int>(rgba.size());
  // Sized for the worst case, since pixels that do not compress can come out slightly longer than
  // they went in; the string is cut to the real length below.
  std::string payload(static_cast<std::size_t>(LZ4_compressBound(raw)), '\0');
  const int n = LZ4_compress_HC(reinterpret_cast<const char*>(rgba.data()), payload.data(), raw,
                                static_cast<int>(payload.size()), LZ4HC_CLEVEL_MAX);
  if (n <= 0) {
    *error = "the pixels cannot be compressed";
    return false;
  }
  payload.resize(static_cast<std::size_t>(n));
  out->assign(kPackedMagic, 4);
  // The order must follow PackedWord, by which the readers find the words. The magic is word 0, so
  // the version starts at byte 4, the payload's CRC at byte 28 and the payload at byte 32.
  for (std::uint32_t word :
       {kPackedVersion, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
        static_cast<std::uint32_t>(png.size()), Crc(png),
        static_cast<std::uint32_t>(payload.size()), Crc(payload)})
    PutWord(out, word);
  out->append(payload);
  return true;
}

std::optional<Texture::PictureBytes> Texture::ReadPicture(const std::string& png_file) {
  auto read = [](const std::string& file, std::string* error) -> std::optional<std::string> {
    try {
      return ReadRegularFile(file, kMaxPngFileBytes, error);
    } catch (const std::bad_alloc&) {
      *error = "no memory to read it";
      return std::nullopt;
    }
  };
  const std::string packed_file = PackedFileOf(png_file);
  std::string error;
  std::optional<std::string> packed;
  if (!packed_file.empty()) packed = read(packed_file, &error);
  // The PNG is read even when a packed file was found, because its bytes show whether the two
  // belong together. Reading it second also leaves its own error for the log line below.
  std::optional<std::string> png = read(png_file, &error);
  // A packed file that was not made from the PNG beside it (the PNG was drawn again, or put
  // there by hand) is passed over for the PNG.
  if (packed && (!png || PackedFrom(*packed, *png)))
    return PictureBytes{packed_file, std::move(*packed), true};
  // A packed file with no readable PNG beside it was accepted above, so this is reached only when
  // neither file can be used.
  if (!png) {
    Log::Error("Texture: cannot read " + QuotePath(png_file) + ": " + error);
    return std::nullopt;
  }
  return PictureBytes{png_file, std::move(*png), false};
}

std::shared_ptr<Texture> Texture::DecodePicture(const PictureBytes& picture, int width, int height,
                                                PixelDecode when) {
  // A PNG is decoded at once whatever "when" says; only a packed picture can wait for its first
  // use.
  if (!picture.packed) return DecodePng(picture.bytes, picture.file, width, height);
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  std::string error;
  // The check runs in both modes, so a wrong size or damaged data fails the load itself. With
  // kOnFirstUse the inflating is skipped and rgba stays empty.
  if (!CheckPacked(picture.bytes, width, height, &w, &h, &error) ||
      (when == PixelDecode::kNow && !InflatePacked(picture.bytes, w, h, &rgba, &error))) {
    Log::Error("Texture: cannot read " + QuotePath(picture.file) + ": " + error);
    return nullptr;
  }
  auto tex = std::make_shared<Texture>();
  tex->width = w;
  tex->height = h;
  tex->pixels = std::move(rgba);
  tex->name = BaseName(picture.file);
  // The texture keeps its own copy of the bytes, since the caller's picture may be gone by the
  // time EnsurePixels needs them.
  if (when == PixelDecode::kOnFirstUse) tex->pending_ = std::make_unique<PictureBytes>(picture);
  return tex;
}

std::shared_ptr<Texture> Texture::LoadPicture(const std::string& png_file, int width, int height,
                                              PixelDecode when) {
  std::optional<PictureBytes> picture = ReadPicture(png_file);
  return picture ? DecodePicture(*picture, width, height, when) : nullptr;
}

bool Texture::EnsurePixels() {
  if (pending_) {
    // Taken out of pending_ before inflating, so a failure is logged once and later calls do not
    // try the same bytes again.
    std::unique_ptr<PictureBytes> stored = std::move(pending_);
    std::string error;
    std::vector<std::uint8_t> rgba;
    // Width and height must still be the ones DecodePicture set, because they fix the number of
    // bytes the payload has to give.
    if (!InflatePacked(stored->bytes, width, height, &rgba, &error)) {
      Log::Error("Texture: cannot read " + QuotePath(stored->file) + ": " + error);
      return false;
    }
    pixels = std::move(rgba);
  }
  return HasPixels();
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& file, int width, int height) {
  std::optional<std::string> png = ReadPngFile(file);
  return png ? DecodePng(*png, file, width, height) : nullptr;
}

bool Texture::WritePng(const std::string& file, int width, int height,
                       const std::vector<std::uint8_t>& rgba, std::string* error) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    *error = "pixel data does not match the size";
    return false;
  }
  std::string bytes;
  // The whole PNG is made in memory first, so an encoding failure leaves the folder and any
  // existing file untouched.
  if (!EncodePng(width, height, rgba, &bytes, error)) return false;
  const std::size_t slash = file.rfind('/');
  // "art/hero.png" splits into "art" and "hero.png", and a bare "hero.png" goes to the current
  // folder. "/hero.png" needs its own case, as the part before its slash is empty.
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : file.substr(0, slash);
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  WriteFolder dir = WriteFolder::Open(folder);
  if (!dir.ok()) {
    *error = "the folder " + folder + ": " + dir.error();
    return false;
  }
  // Written beside the target and renamed over it, so a failed write never leaves a broken
  // file or destroys the previous one.
  return dir.Replace(name, bytes, error);
}

// Does the same as WritePng for callers that need no error text: the reason for a failure goes to
// the log.
bool Texture::SavePng(const std::string& file, int width, int height,
                      const std::vector<std::uint8_t>& rgba) {
  std::string error;
  if (WritePng(file, width, height, rgba, &error)) return true;
  Log::Error("Texture: cannot save " + QuotePath(file) + ": " + error);
  return false;
}

}  // namespace engine
