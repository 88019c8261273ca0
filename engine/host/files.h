// Files of the persistent data folder.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Files {
 public:
  static bool Exists(const std::string& path);
  // Size in bytes, or -1 when the file does not exist.
  static std::int64_t Length(const std::string& path);
  // True when the file is gone afterwards.
  static bool Delete(const std::string& path);
  // Creates the folder and its parents; true when it exists afterwards.
  static bool MakeDirectories(const std::string& path);
};

}  // namespace engine
