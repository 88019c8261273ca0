#include "anim/bind/kfa_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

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
  void WritePng(int width = 64, int height = 32, uint8_t value = 200) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, value);
    ASSERT_TRUE(engine::Texture::SavePng(Png(), width, height, rgba));
  }
  std::string Png() const { return (root_ / "kfpj/Export/assets/img/fixture.png").string(); }
  // Another asset naming the same picture, imported at the given size.
  std::string WriteAsset(const std::string& name, int width, int height) {
    auto anim = kfa_test::MakeAnimation();
    // The records are read-only: an edited copy takes the image's place.
    auto image = std::make_shared<KfImageFile>(*anim->ImageList[0]);
    image->width = width;
    image->height = height;
    anim->ImageList[0] = image;
    std::string error;
    auto bytes = EncodeKfa(*anim, &error);
    const std::string path = (root_ / "kfpj/Export/assets" / name).string();
    EXPECT_TRUE(bytes && WriteFileAtomically(path, *bytes, &error)) << error;
    return path;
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

// The picture must have the size the asset was imported with, and its header says so before
// anything is decoded: a small file claiming a huge picture costs no memory.
TEST_F(KfaLoader, APictureOfAnotherSizeThanImportedIsRefused) {
  // The signature, a header of 16384 x 16384 RGBA and the start of its pixel data.
  const std::string bomb(
      "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0\xa9\xc8\x10\x84"
      "\0\x01\0\0IDAT\x78\x9c",
      43);
  struct Case {
    std::function<void()> write;
    const char* size;
  };
  const Case cases[] = {
      {[&] { std::ofstream(Png(), std::ios::binary) << bomb; }, "16384x16384"},
      {[&] { WritePng(32, 32); }, "32x32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    c.write();
    engine::LogCapture log;
    auto anim = LoadKfaAsset(asset_);
    ASSERT_TRUE(anim);
    EXPECT_FALSE(anim->ImageList[0]->texture);
    EXPECT_EQ(anim->ImageList[0]->materials.size(), 25u) << "materials without a texture";
    EXPECT_TRUE(
        log.Contains("fixture.png\": the picture is " + std::string(c.size) + ", not 64x32"))
        << testing::PrintToString(log.texts());
    EXPECT_TRUE(log.Contains("kfa: \"fixture.kfa\": image \"img/fixture.png\" has no texture"));
  }
}

// The animations of a form share one decoded picture while any of them lives; a file written
// again is decoded again.
TEST_F(KfaLoader, AssetsNamingOnePictureShareItsTexture) {
  WritePng();
  auto first = LoadKfaAsset(asset_);
  auto second = LoadKfaAsset(WriteAsset("second.kfa", 64, 32));
  ASSERT_TRUE(first && first->ImageList[0]->texture);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->ImageList[0]->texture, first->ImageList[0]->texture);
  EXPECT_EQ(second->ImageList[0]->materials[0]->mainTexture, first->ImageList[0]->texture);
  {
    // One that was imported at another size does not take it.
    engine::LogCapture log;
    auto other = LoadKfaAsset(WriteAsset("other.kfa", 32, 32));
    EXPECT_FALSE(other->ImageList[0]->texture);
    EXPECT_TRUE(log.Contains("the picture is 64x32, not 32x32"));
  }
  WritePng(64, 32, 7);
  auto third = LoadKfaAsset(asset_);
  ASSERT_TRUE(third && third->ImageList[0]->texture);
  EXPECT_NE(third->ImageList[0]->texture, first->ImageList[0]->texture);
  EXPECT_EQ(third->ImageList[0]->texture->pixels[0], 7);
  EXPECT_EQ(first->ImageList[0]->texture->pixels[0], 200);
}

}  // namespace
