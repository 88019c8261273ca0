/*
 * Checks how blend operations packed into one KfShaderType become a serial, a name and at last a
 * shader. The first Get looks up all the names in the shader registry and keeps the results, so a
 * test has to register its shaders before that call.
 */
#include "anim/bind/kf_shader_manager.h"

#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/log.h"

namespace {

class KfShaderManagerTest : public ::testing::Test {
 protected:
  static void RegisterAll() {
    for (const std::string& name : KfShaderManager::AllShaderNames())
      engine::Shader::Register(std::make_shared<engine::Shader>(name));
  }
  engine::OwnContext context_;  // a shader table of the test's own
};

TEST_F(KfShaderManagerTest, TypesAndSerials) {
  const KfShaderType t = KfShaderManager::EnumToType(
      KfColorBlendOperation::Mul, KfAlphaBlendOperation::Add, KfMaterialColorBlendOperation::Mul);
  // Colour fills the low four bits, alpha the next four, and the material colour flag is bit 8: 2
  // + (3 << 4) + 256 = 306.
  EXPECT_EQ(static_cast<int32_t>(t), 306);
  EXPECT_EQ(KfShaderManager::ShaderName(t), "Kf/MulColorAddAlphaMulMatCol");
  EXPECT_EQ(KfShaderManager::ToSerial(KfShaderType::MixColor | KfShaderType::SubAlpha), 21);
  // Colour op + 5 * alpha op covers 0..24 once each.
  std::vector<int> seen(25, 0);
  for (int a = 0; a < 5; ++a)
    for (int c = 0; c < 5; ++c) {
      const int s = KfShaderManager::ToSerial(static_cast<KfShaderType>(c | (a << 4)));
      ASSERT_GE(s, 0);
      ASSERT_LT(s, 25);
      EXPECT_EQ(s, c + 5 * a);
      ++seen[static_cast<size_t>(s)];
    }
  for (int n : seen) EXPECT_EQ(n, 1);
  // Colour operations end at 4, so 5 has no name and gives an empty string.
  EXPECT_EQ(KfShaderManager::ShaderName(static_cast<KfShaderType>(5)), "");
}

TEST_F(KfShaderManagerTest, FiftyNamesInLookupOrder) {
  const auto names = KfShaderManager::AllShaderNames();
  ASSERT_EQ(names.size(), 50u);
  // The material flag changes fastest, then alpha, then colour: index = 10 * colour + 2 * alpha +
  // flag, so index 9 is 0 + 8 + 1. Serials run the other way, with colour fastest.
  EXPECT_EQ(names[0], "Kf/NonColorNonAlpha");
  EXPECT_EQ(names[1], "Kf/NonColorNonAlphaMulMatCol");
  EXPECT_EQ(names[2], "Kf/NonColorMixAlpha");
  EXPECT_EQ(names[9], "Kf/NonColorSubAlphaMulMatCol");
  EXPECT_EQ(names[10], "Kf/MixColorNonAlpha");
  EXPECT_EQ(names[49], "Kf/SubColorSubAlphaMulMatCol");
}

TEST_F(KfShaderManagerTest, LooksUpOnceAndFindsRegisteredShaders) {
  RegisterAll();
  engine::LogCapture log;
  const KfShaderType t = KfShaderType::AddColor | KfShaderType::MixAlpha;
  auto s = KfShaderManager::Get(t, false);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name(), "Kf/AddColorMixAlpha");
  EXPECT_EQ(KfShaderManager::Get(t | KfShaderType::MulMatColor, false)->name(),
            "Kf/AddColorMixAlphaMulMatCol");
  EXPECT_TRUE(log.lines().empty());
  // Shaders registered after the table was built are not seen: lookups are never repeated.
  engine::Shader::ClearRegistry();
  EXPECT_EQ(KfShaderManager::Get(t, false), s);
  EXPECT_EQ(KfShaderManager::_shaderList.size(), 50u);
}

TEST_F(KfShaderManagerTest, MissingShadersAreLoggedOnce) {
  engine::Shader::Register(std::make_shared<engine::Shader>("Kf/NonColorNonAlpha"));
  engine::LogCapture log;
  EXPECT_TRUE(KfShaderManager::Get(KfShaderType::NonColor, false));
  // Asking for one shader looks up all 50; only the registered one is found, which leaves 49
  // errors.
  EXPECT_EQ(log.Count("not found shader!!: ", engine::LogLevel::Error), 49);
  EXPECT_EQ(log.Count("not found shader!!: Kf/SubColorSubAlphaMulMatCol", engine::LogLevel::Error),
            1);
  log.Clear();
  EXPECT_FALSE(KfShaderManager::Get(KfShaderType::SubColor, false));
  EXPECT_FALSE(KfShaderManager::Get(KfShaderType::SubColor, false));
  // 15 is no colour operation: it gives null without a log line.
  EXPECT_FALSE(KfShaderManager::Get(static_cast<KfShaderType>(15), false));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(KfShaderManagerTest, UnifiedShadersAreAbsent) {
  RegisterAll();
  // Even with all 50 names registered, passing true gives null for each of the 25 pairs.
  for (int a = 0; a < 5; ++a)
    for (int c = 0; c < 5; ++c)
      EXPECT_FALSE(KfShaderManager::Get(static_cast<KfShaderType>(c | (a << 4)), true));
}

}  // namespace
