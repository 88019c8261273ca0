/*
 * Checks material lookup by shader type, where the type's serial number indexes the materials
 * table, and the shared placeholder image.
 */
#include "anim/model/kf_image_file.h"

#include <gtest/gtest.h>

#include "engine/render/material.h"

namespace {

TEST(KfImageFile, GetMaterialBySerial) {
  KfImageFile f;
  EXPECT_EQ(f.GetMaterial(KfShaderType::NonColor), nullptr) << "no table";
  // Size 22 makes 21, the serial of MixColor with SubAlpha, the last valid index.
  f.materials.resize(22);
  auto m = std::make_shared<engine::Material>();
  f.materials[21] = m;
  EXPECT_EQ(f.GetMaterial(KfShaderType::MixColor | KfShaderType::SubAlpha), m);
  EXPECT_EQ(f.GetMaterial(KfShaderType::SubColor | KfShaderType::SubAlpha), nullptr)
      << "serial 24 is beyond the table";
}

TEST(KfImageFile, InvalidInstance) {
  const auto& inv = KfImageFile::invalidInstance();
  ASSERT_TRUE(inv);
  EXPECT_EQ(inv->path, "INVALID");
  EXPECT_EQ(inv->width, 8);
  EXPECT_EQ(inv->height, 8);
  EXPECT_EQ(inv->bpp, 8);
  EXPECT_FALSE(inv->texture);
  EXPECT_TRUE(inv->materials.empty());
  // Comparing addresses shows that the same shared pointer object is returned on each call.
  EXPECT_EQ(&KfImageFile::invalidInstance(), &inv);
}

}  // namespace
