/*
 * Checks the table of materials in an image file, which is indexed by the serial number of a
 * shader type. PrepareMaterials fills the table, GetMaterial reads it, and a serial beyond its end
 * gives null.
 */
#include "anim/model/kf_image_file.h"

#include <gtest/gtest.h>

namespace {

TEST(KfImageFile, GetMaterialBySerial) {
  KfImageFile f;
  EXPECT_EQ(f.GetMaterial(KfShaderType::NonColor), nullptr) << "no table";
  // With 22 entries, 21 is the last valid serial, so the table ends just before the 24 looked up
  // below.
  f.materials.resize(22);
  auto m = std::make_shared<engine::Material>();
  f.materials[21] = m;
  EXPECT_EQ(f.GetMaterial(KfShaderType::MixColor | KfShaderType::SubAlpha), m);
  EXPECT_EQ(f.GetMaterial(KfShaderType::SubColor | KfShaderType::SubAlpha), nullptr)
      << "serial 24 is beyond the table";
}

TEST(KfImageFile, PrepareMaterialsFillsTheTwentyFiveSerials) {
  // The registry and the shader manager are global, so they are cleared both before and after the
  // test.
  engine::Shader::ClearRegistry();
  KfShaderManager::Reset();
  engine::Shader::Register(std::make_shared<engine::Shader>("Kf/MulColorMulAlpha"));
  KfImageFile f;
  f.path = "g_1.png";
  f.texture = std::make_shared<engine::Texture>("g_1", 4, 4);
  f.PrepareMaterials();
  ASSERT_EQ(f.materials.size(), 25u);
  for (const auto& m : f.materials) {
    ASSERT_TRUE(m);
    EXPECT_EQ(m->mainTexture, f.texture);
  }
  auto mul = f.GetMaterial(KfShaderType::MulColor | KfShaderType::MulAlpha);
  ASSERT_TRUE(mul->shader);
  EXPECT_EQ(mul->shader->name(), "Kf/MulColorMulAlpha");
  // A missing shader still leaves a material in the table, just one without a shader.
  EXPECT_FALSE(f.GetMaterial(KfShaderType::AddColor)->shader) << "not registered";
  EXPECT_NE(f.materials[0], f.materials[1]);
  engine::Shader::ClearRegistry();
  KfShaderManager::Reset();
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
  EXPECT_EQ(&KfImageFile::invalidInstance(), &inv);
}

}  // namespace
