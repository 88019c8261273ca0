#include "engine/host/screen_capture.h"

#include <algorithm>

#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/write_folder.h"
#include "engine/render/texture.h"

namespace engine {

bool ScreenCapture::CaptureScreenshot(const std::string& file_name) {
  if (file_name.empty() || file_name.find('/') != std::string::npos ||
      file_name.find('\\') != std::string::npos || file_name.find("..") != std::string::npos) {
    Log::Error("capture: refused file name " + Quote(file_name) + ": a plain file name is needed");
    return false;
  }
  pending().push_back(Device::persistentDataPath() + "/" + file_name);
  return true;
}

std::string ScreenCapture::FreeFileName(const std::string& file_name) {
  const std::string prefix = Device::persistentDataPath() + "/";
  // A name a capture of this frame already waits for is as taken as one on disk.
  return WriteFolder::Open(Device::persistentDataPath())
      .FreeName(file_name, [&](const std::string& name) {
        return std::find(pending().begin(), pending().end(), prefix + name) != pending().end();
      });
}

int ScreenCapture::WritePending(int width, int height, const std::vector<std::uint8_t>& rgba) {
  int written = 0;
  for (const std::string& path : pending()) {
    // Whole or not at all: a regular file of the name is replaced, nothing else is.
    std::string error;
    if (Texture::WritePng(path, width, height, rgba, &error))
      ++written;
    else
      Log::Error("capture: cannot write " + QuotePath(path) + ": " + error);
  }
  pending().clear();
  return written;
}

void ScreenCapture::DropPending(const std::string& why) {
  for (const std::string& path : pending())
    Log::Warning("capture: " + QuotePath(path) + " not written: " + why);
  pending().clear();
}

}  // namespace engine
