#include "engine/host/social_share.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/device.h"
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

TEST_F(SocialShareTest, WithLaunchingOnTheCopyIsOpenedByTheDesktopHandlerAsOneArgument) {
  // A stand-in handler first on the PATH that writes down the arguments it was given.
  std::filesystem::create_directories(dir / "bin");
  const auto handler = dir / "bin" / "xdg-open";
  std::ofstream(handler) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \""
                         << (dir / "opened").string() << ".tmp\"\nmv \""
                         << (dir / "opened").string() << ".tmp\" \"" << (dir / "opened").string()
                         << "\"\n";
  std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
  const std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", ((dir / "bin").string() + ":" + old_path).c_str(), 1);
  std::ofstream(dir / "shot.png", std::ios::binary) << "picture";
  SocialShare::SetLaunch(true);
  ASSERT_TRUE(SocialShare::Share("text; rm -rf /", (dir / "shot.png").string()));
  setenv("PATH", old_path.c_str(), 1);
  // The handler runs on its own and writes before it exits: wait for it to exit.
  siginfo_t info{};
  ASSERT_EQ(waitid(P_ALL, 0, &info, WEXITED | WNOWAIT), 0);
  EXPECT_EQ(Read((dir / "opened").string()), "1|" + SocialShare::shares()[0].image_file + "|");
}

}  // namespace
}  // namespace engine
