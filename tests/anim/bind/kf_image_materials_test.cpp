/*
 * Checks that preparing an image file yields 25 distinct-by-type materials sharing its texture,
 * with a shader only where one is registered.
 */
#include "anim/bind/kf_image_materials.h"

#include <gtest/gtest.h>

#include "anim/bind/kf_shader_manager.h"
#include "engine/core/context.h"
#include "engine/render/material.h"

namespace {

TEST(KfImageMaterials, OnePerSerialOfTheTwentyFivePlainTypes) {
  engine::OwnContext context;  // a shader table of the test's own
  engine::Shader::Register(std::make_shared<engine::Shader>("Kf/MulColorMulAlpha"));
  KfImageFile f;
  f.path = "g_1.png";
  f.texture = std::make_shared<engine::Texture>("g_1", 4, 4);
  KfPrepareMaterials(f);
  ASSERT_EQ(f.materials.size(), 25u);
  for (const auto& m : f.materials) {
    ASSERT_TRUE(m);
    EXPECT_EQ(m->mainTexture, f.texture);
  }
  auto mul = f.GetMaterial(KfShaderType::MulColor | KfShaderType::MulAlpha);
  ASSERT_TRUE(mul->shader);
  EXPECT_EQ(mul->shader->name(), "Kf/MulColorMulAlpha");
  // An unregistered shader still gets its material, so the lookup can be dereferenced; just the
  // shader inside is empty.
  EXPECT_FALSE(f.GetMaterial(KfShaderType::AddColor)->shader) << "not registered";
  EXPECT_NE(f.materials[0], f.materials[1]);
}

}  // namespace
