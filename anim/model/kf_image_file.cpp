/*
 * Picks an image's material by shader serial and supplies one placeholder image, built on the
 * first call and shared by all later ones.
 */
#include "anim/model/kf_image_file.h"

std::shared_ptr<engine::Material> KfImageFile::GetMaterial(KfShaderType t) const {
  const int32_t serial = KfShaderSerial(t);
  // The size test also covers an empty table.
  if (serial < 0 || static_cast<size_t>(serial) >= materials.size()) return nullptr;
  return materials[static_cast<size_t>(serial)];
}

const std::shared_ptr<const KfImageFile>& KfImageFile::invalidInstance() {
  static const std::shared_ptr<const KfImageFile> instance = [] {
    auto f = std::make_shared<KfImageFile>();
    f->path = "INVALID";
    f->width = 8;
    f->height = 8;
    f->bpp = 8;
    return std::shared_ptr<const KfImageFile>(std::move(f));
  }();
  return instance;
}
