#include "engine/host/social_share.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SocialShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder per test: the tests may run at once in separate processes.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir =
        std::filesystem::path(::testing::TempDir()) / (std::string("social_share_") + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Device::SetPersistentDataPath(dir.string());
    SocialShare::Reset();
    Time::SetWallClock([] { return std::int64_t{638000000000000000}; });
  }
  void TearDown() override {
    Time::SetWallClock({});
    Device::Reset();
    SocialShare::Reset();
  }
  std::filesystem::path dir;
};

TEST_F(SocialShareTest, EachShareIsAPairNamedByTicksAndNoneIsOverwritten) {
  std::ofstream(dir / "shot.png", std::ios::binary) << "picture-1";
  ASSERT_TRUE(SocialShare::Share("hello #tag", (dir / "shot.png").string()));
  std::ofstream(dir / "shot.png", std::ios::binary) << "picture-2";
  // The same tick again: a second pair beside the first.
  ASSERT_TRUE(SocialShare::Share("again", (dir / "shot.png").string()));
  ASSERT_EQ(SocialShare::shares().size(), 2u);
  const auto& a = SocialShare::shares()[0];
  const auto& b = SocialShare::shares()[1];
  EXPECT_EQ(a.text_file, (dir / "outbox" / "638000000000000000.txt").string());
  EXPECT_EQ(a.image_file, (dir / "outbox" / "638000000000000000.png").string());
  EXPECT_NE(b.text_file, a.text_file);
  EXPECT_NE(b.image_file, a.image_file);
  EXPECT_EQ(Read(a.text_file), "hello #tag");
  EXPECT_EQ(Read(a.image_file), "picture-1") << "a copy as it was when shared";
  EXPECT_EQ(Read(b.text_file), "again");
  EXPECT_EQ(Read(b.image_file), "picture-2");
}

TEST_F(SocialShareTest, AMissingPictureSharesTheTextOnly) {
  ASSERT_TRUE(SocialShare::Share("text only", (dir / "none.png").string()));
  ASSERT_EQ(SocialShare::shares().size(), 1u);
  EXPECT_EQ(SocialShare::shares()[0].image_file, "");
  EXPECT_EQ(Read(SocialShare::shares()[0].text_file), "text only");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "outbox"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(SocialShareTest, AnOutboxThatCannotBeMadeIsAFailure) {
  std::ofstream(dir / "outbox") << "a file where the folder should be";
  EXPECT_FALSE(SocialShare::Share("x", ""));
  EXPECT_TRUE(SocialShare::shares().empty());
}

// A share opens nothing over the game; one plain line says where its files went.
TEST_F(SocialShareTest, AShareSaysWhereItsFilesWent) {
  LogCapture log;
  std::ofstream(dir / "shot.png", std::ios::binary) << "picture";
  ASSERT_TRUE(SocialShare::Share("with a picture", (dir / "shot.png").string()));
  ASSERT_TRUE(SocialShare::Share("text only", (dir / "none.png").string()));
  const auto& with = SocialShare::shares()[0];
  const auto& without = SocialShare::shares()[1];
  EXPECT_EQ(
      log.Count("share: saved " + with.text_file + " and " + with.image_file, LogLevel::Plain), 1);
  EXPECT_EQ(log.Count("share: saved " + without.text_file, LogLevel::Plain), 1);
  EXPECT_EQ(log.Count("share: saved", LogLevel::Plain), 2);
}

}  // namespace
}  // namespace engine
