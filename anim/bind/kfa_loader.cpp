#include "anim/bind/kfa_loader.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "anim/bind/kf_image_materials.h"
#include "anim/io/kfa_reader.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"

namespace {

// A decoded picture and the stored bytes it came from, kept while an animation uses it.
struct SharedTexture {
  engine::Texture::PictureBytes stored;
  std::weak_ptr<engine::Texture> texture;
};

struct SharedTextureCache {
  std::map<std::string, SharedTexture> textures;
};

std::map<std::string, SharedTexture>& SharedTextures() {
  return engine::Context::Current().Slot<SharedTextureCache>().textures;
}

// The texture of the PNG at file (or of its packed file), which must be width x height pixels:
// the one decoded before while another animation still uses it and the same stored bytes are
// read, else decoded now. The animations of a form all draw from one picture; each decoding
// its own copy would cost that many times the memory and the time, and the renderer uploads
// each texture once. Null (logged) when the picture cannot be used.
std::shared_ptr<engine::Texture> LoadTexture(const std::string& file, int width, int height) {
  std::optional<engine::Texture::PictureBytes> stored = engine::Texture::ReadPicture(file);
  if (!stored) return nullptr;
  auto& textures = SharedTextures();
  SharedTexture& entry = textures[file];
  std::shared_ptr<engine::Texture> texture = entry.texture.lock();
  if (texture && entry.stored.file == stored->file && entry.stored.bytes == stored->bytes) {
    if (texture->width == width && texture->height == height) return texture;
    engine::Log::Error("Texture: cannot read " + engine::QuotePath(stored->file) +
                       ": the picture is " + std::to_string(texture->width) + "x" +
                       std::to_string(texture->height) + ", not " + std::to_string(width) + "x" +
                       std::to_string(height));
    return nullptr;
  }
  texture = engine::Texture::DecodePicture(*stored, width, height);
  entry = SharedTexture{std::move(*stored), texture};
  // The files whose textures nothing uses any more are forgotten.
  std::erase_if(textures, [](const auto& e) { return e.second.texture.expired(); });
  return texture;
}

}  // namespace

std::shared_ptr<KfAnimation> LoadKfaAsset(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(path).parent_path();
  const std::string name = fs::path(path).filename().string();
  KfaReadOptions options;
  options.bind_image = [&](KfImageFile& image) {
    // The reader has checked that the path stays inside the asset's folder. The picture must
    // have the size the asset was imported with: its texture coordinates are made for it.
    image.texture =
        LoadTexture((dir / image.path).lexically_normal().string(), image.width, image.height);
    if (!image.texture)
      engine::Log::Error("kfa: " + engine::QuotePath(name) + ": image " +
                         engine::QuotePath(image.path) + " has no texture");
    KfPrepareMaterials(image);
  };
  return ReadKfaFile(path, options);
}

void RegisterKfaLoader() {
  engine::Resources::RegisterLoader<KfAnimation>("kfa", &LoadKfaAsset);
}
