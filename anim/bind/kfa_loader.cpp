#include "anim/bind/kfa_loader.h"

#include <filesystem>

#include "anim/bind/kf_image_materials.h"
#include "anim/io/kfa_reader.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"

std::shared_ptr<KfAnimation> LoadKfaAsset(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(path).parent_path();
  const std::string name = fs::path(path).filename().string();
  KfaReadOptions options;
  options.bind_image = [&](KfImageFile& image) {
    // The reader has checked that the path stays inside the asset's folder.
    image.texture = engine::Texture::LoadPng((dir / image.path).string());
    if (!image.texture) {
      engine::Log::Error("kfa: " + engine::QuotePath(name) + ": image " +
                         engine::QuotePath(image.path) + " has no texture");
    } else if (image.texture->width != image.width || image.texture->height != image.height) {
      engine::Log::Warning(
          "kfa: " + engine::QuotePath(name) + ": image " + engine::QuotePath(image.path) + " is " +
          std::to_string(image.texture->width) + "x" + std::to_string(image.texture->height) +
          ", imported as " + std::to_string(image.width) + "x" + std::to_string(image.height));
    }
    KfPrepareMaterials(image);
  };
  return ReadKfaFile(path, options);
}

void RegisterKfaLoader() {
  engine::Resources::RegisterLoader<KfAnimation>("kfa", &LoadKfaAsset);
}
