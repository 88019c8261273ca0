/*
 * Builds an image's material table and looks materials up in it by shader serial; while the table
 * is empty, GetMaterial returns null.
 */
#include "anim/model/kf_image_file.h"

std::shared_ptr<engine::Material> KfImageFile::GetMaterial(KfShaderType t) const {
  const int32_t serial = KfShaderManager::ToSerial(t);
  if (serial < 0 || static_cast<size_t>(serial) >= materials.size()) return nullptr;
  return materials[static_cast<size_t>(serial)];
}

void KfImageFile::PrepareMaterials() {
  // Discards the materials of an earlier call and makes room for serials 0 to 24, which the loop
  // writes by index.
  materials.assign(25, nullptr);
  for (int32_t a = 0; a < 5; ++a) {
    for (int32_t c = 0; c < 5; ++c) {
      // c fills the low four bits and a the bits above: a = 2 with c = 3 gives 0x23.
      const auto type = static_cast<KfShaderType>(c | (a << 4));
      auto m = std::make_shared<engine::Material>(KfShaderManager::Get(type), texture);
      m->name = path + ":" + KfShaderManager::ShaderName(type);
      materials[static_cast<size_t>(KfShaderManager::ToSerial(type))] = std::move(m);
    }
  }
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
