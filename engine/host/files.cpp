/*
 * Filesystem queries and changes through the error_code overloads, so a failure comes back as a
 * return value and not as an exception.
 */
#include "engine/host/files.h"

#include <filesystem>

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
  // Judged by the outcome: a path that was missing to begin with also gives true.
  return !Exists(path);
}

bool Files::MakeDirectories(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

}  // namespace engine
