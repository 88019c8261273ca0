/*
 * Encodes Cairo surfaces to PNG in memory and puts the bytes on disk through one shared writer
 * that compares before it writes. A picture for the game goes through further steps, being decoded
 * again and packed into a second file. A failure on the way ends in a false return without a
 * message.
 */
#include "tools/artgen/png_out.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/texture.h"

namespace artgen {
namespace {

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  // A failure to create the folder is not reported here; it shows when the file below cannot be
  // opened.
  std::error_code ec;
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  {
    // The inner scope closes this reader before the same path is opened for truncation.
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == bytes) return true;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

bool WriteSurfacePng(cairo_surface_t* surface, const std::string& path) {
  std::string bytes;
  if (cairo_surface_write_to_png_stream(surface, Append, &bytes) != CAIRO_STATUS_SUCCESS)
    return false;
  return WriteBytes(path, bytes);
}

bool WriteSurfacePicture(cairo_surface_t* surface, const std::string& path) {
  std::string png;
  if (cairo_surface_write_to_png_stream(surface, Append, &png) != CAIRO_STATUS_SUCCESS)
    return false;
  // Both encodings must succeed before either file is touched, and the packed twin is written only
  // once the PNG is in place.
  const std::string packed_path = engine::Texture::PackedFileOf(path);
  if (packed_path.empty()) return false;
  // Packed from the PNG's own decoding, so both hold the same RGBA bytes.
  std::shared_ptr<engine::Texture> decoded = engine::Texture::DecodePng(png, path);
  std::string packed, error;
  if (!decoded || !engine::Texture::EncodePacked(decoded->width, decoded->height, decoded->pixels,
                                                 png, &packed, &error))
    return false;
  return WriteBytes(path, png) && WriteBytes(packed_path, packed);
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  return WriteBytes(path, text);
}

}  // namespace artgen
