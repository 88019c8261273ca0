/*
 * Shaders are registered in a static table and found again by their exact, case-sensitive name.
 */
#include "engine/render/shader.h"

#include <gtest/gtest.h>

using engine::Shader;

TEST(Shader, RegistryFindsByExactName) {
  // The table outlives a single test, so it is emptied at both ends.
  Shader::ClearRegistry();
  EXPECT_EQ(Shader::Find("Kf/MixColorMixAlpha"), nullptr);
  auto a = std::make_shared<Shader>("Kf/MixColorMixAlpha");
  Shader::Register(a);
  // Registering null must leave the entry for a untouched.
  Shader::Register(nullptr);
  EXPECT_EQ(Shader::Find("Kf/MixColorMixAlpha"), a);
  EXPECT_EQ(Shader::Find("kf/mixcolormixalpha"), nullptr);
  auto b = std::make_shared<Shader>("Kf/MixColorMixAlpha");
  Shader::Register(b);
  EXPECT_EQ(Shader::Find("Kf/MixColorMixAlpha"), b) << "a later registration replaces";
  Shader::ClearRegistry();
  EXPECT_EQ(Shader::Find("Kf/MixColorMixAlpha"), nullptr);
}
