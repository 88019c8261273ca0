#include "engine/host/files.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/host/desktop_open.h"

namespace engine {

bool Files::Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::int64_t Files::Length(const std::string& path) {
  std::error_code ec;
  auto n = std::filesystem::file_size(path, ec);
  return ec ? -1 : static_cast<std::int64_t>(n);
}

bool Files::Delete(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return !Exists(path);
}

bool Files::MakeDirectories(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

void Application::OpenURL(const std::string& url) {
  state().urls.push_back(url);
  bool allowed = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 ||
                 url.rfind("market://", 0) == 0;
  if (!allowed) {
    Log::Warning("app: not opening link " + Quote(url));
    return;
  }
  if (!state().launch) {
    Log::Plain("app: open " + Quote(url));
    return;
  }
  if (!OpenWithDesktopHandler(url)) Log::Warning("app: could not open " + Quote(url));
}

}  // namespace engine
