#include "engine/host/desktop_open.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

// Blocks until a child process has exited, without reaping it.
void WaitForAChildToExit() {
  siginfo_t info{};
  ASSERT_EQ(waitid(P_ALL, 0, &info, WEXITED | WNOWAIT), 0);
}

// A stand-in xdg-open that notes its argument and exits at once.
class DesktopOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("nimbet_desktop_open_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.log\"\n";
    chmod((dir_ / "xdg-open").c_str(), 0755);
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", dir_.c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::string old_path_;
};

TEST_F(DesktopOpenTest, HandlersGetOneArgumentAndExitedOnesAreReaped) {
  const std::string tricky = "https://example.com/a b;$(touch pwned)";
  ASSERT_TRUE(OpenWithDesktopHandler(tricky));
  WaitForAChildToExit();  // the first handler, left unreaped
  ASSERT_TRUE(OpenWithDesktopHandler("/tmp/picture.png"));
  WaitForAChildToExit();
  // The first handler was reaped by the second call: only the second is left to collect.
  int status = 0;
  EXPECT_GT(waitpid(-1, &status, WNOHANG), 0);
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD) << "a handler was left unreaped";

  std::ifstream log(dir_ / "xdg-open.log");
  std::string first, second;
  std::getline(log, first);
  std::getline(log, second);
  EXPECT_EQ(first, tricky) << "the link reaches the handler as one argument, not through a shell";
  EXPECT_EQ(second, "/tmp/picture.png");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

}  // namespace
}  // namespace engine
