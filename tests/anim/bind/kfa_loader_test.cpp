#include "anim/bind/kfa_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "anim/bind/kf_shader_manager.h"
#include "anim/io/kfa_writer.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "tests/anim/io/kfa_test_fixture.h"

namespace {

class KfaLoader : public testing::Test {
 protected:
  void SetUp() override {
    root_ =
        std::filesystem::temp_directory_path() / ("kfa_loader_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "kfpj/Export/assets/img");
    std::string error;
    auto bytes = EncodeKfa(*kfa_test::MakeAnimation(), &error);
    ASSERT_TRUE(bytes) << error;
    asset_ = (root_ / "kfpj/Export/assets/fixture.kfa").string();
    ASSERT_TRUE(WriteFileAtomically(asset_, *bytes, &error)) << error;
    engine::Resources::Reset();
  }
  void TearDown() override {
    engine::Resources::Reset();
    std::filesystem::remove_all(root_);
  }
  void WritePng() {
    std::vector<uint8_t> rgba(64 * 32 * 4, 200);
    ASSERT_TRUE(engine::Texture::SavePng((root_ / "kfpj/Export/assets/img/fixture.png").string(),
                                         64, 32, rgba));
  }
  std::filesystem::path root_;
  std::string asset_;
};

TEST_F(KfaLoader, TexturesComeFromThePngBesideTheAssetWithAMaterialPerSerial) {
  WritePng();
  auto anim = LoadKfaAsset(asset_);
  ASSERT_TRUE(anim);
  const KfImageFile& image = *anim->ImageList[0];
  ASSERT_TRUE(image.texture);
  EXPECT_EQ(image.texture->width, 64);
  EXPECT_EQ(image.texture->height, 32);
  ASSERT_EQ(image.materials.size(), 25u);
  for (const auto& m : image.materials) {
    ASSERT_TRUE(m);
    EXPECT_EQ(m->mainTexture, image.texture);
  }
  // The part sees the same image, so its material lookup works.
  const auto type = KfShaderManager::EnumToType(
      KfColorBlendOperation::Mix, KfAlphaBlendOperation::Add, KfMaterialColorBlendOperation::Non);
  EXPECT_EQ(anim->PartList[1]->imageFile->GetMaterial(type), image.materials[16]);
}

TEST_F(KfaLoader, AMissingPngLeavesTheImageWithoutTexture) {
  engine::LogCapture log;
  auto anim = LoadKfaAsset(asset_);
  ASSERT_TRUE(anim);
  EXPECT_FALSE(anim->ImageList[0]->texture);
  EXPECT_TRUE(log.Contains("kfa: \"fixture.kfa\": image \"img/fixture.png\" has no texture"));
}

TEST_F(KfaLoader, ResourcesFindTheAssetByPathWithoutExtension) {
  WritePng();
  engine::Resources::SetRoot(root_.string());
  RegisterKfaLoader();
  auto anim = engine::Resources::Load<KfAnimation>("kfpj/Export/assets/fixture");
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->name, "fixture");
  EXPECT_EQ(engine::Resources::Load<KfAnimation>("kfpj/Export/assets/fixture"), anim);
  EXPECT_FALSE(engine::Resources::Load<KfAnimation>("kfpj/Export/assets/none"));
}

}  // namespace
