#include "engine/host/screen_capture.h"

#include <cstdio>

#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"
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

int ScreenCapture::WritePending(int width, int height, const std::vector<std::uint8_t>& rgba) {
  int written = 0;
  for (const std::string& path : pending()) {
    std::string tmp = path + ".part";
    if (!Texture::SavePng(tmp, width, height, rgba)) {
      std::remove(tmp.c_str());
      continue;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
      Log::Error("capture: cannot write " + QuotePath(path));
      std::remove(tmp.c_str());
      continue;
    }
    ++written;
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
