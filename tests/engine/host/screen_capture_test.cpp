#include "engine/host/screen_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/context.h"
#include "engine/core/device.h"

namespace engine {
namespace {

TEST(ScreenCapture, AFreeNamePassesOverCapturesOnDiskAndWaiting) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "screen_capture_free_name";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  OwnContext context;  // the test's own, as a new process has
  Device::SetPersistentDataPath(dir.string());
  EXPECT_EQ(ScreenCapture::FreeFileName("638.png"), "638.png");
  // Anything of the name counts: a picture, a link that points nowhere, a capture not yet
  // written.
  std::ofstream(dir / "638.png") << "picture";
  std::filesystem::create_symlink(dir / "nowhere", dir / "638_1.png");
  ASSERT_TRUE(ScreenCapture::CaptureScreenshot("638_2.png"));
  EXPECT_EQ(ScreenCapture::FreeFileName("638.png"), "638_3.png");
}

}  // namespace
}  // namespace engine
