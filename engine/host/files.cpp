#include "engine/host/files.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "engine/core/log.h"

extern char** environ;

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
    Log::Warning("app: not opening link " + url);
    return;
  }
  if (!state().launch) {
    Log::Plain("app: open " + url);
    return;
  }
  // argv, not a shell: the link cannot change what runs.
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    Log::Warning("app: could not open " + url);
    return;
  }
  // Reap without blocking the frame for long: xdg-open hands off and exits.
  int status;
  waitpid(pid, &status, WNOHANG);
}

}  // namespace engine
