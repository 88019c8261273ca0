// Opening and reading a file that the game or a tool was told to load: settings, texts,
// pictures, fonts. Only a regular file is used. A FIFO, a device or a folder put in a file's
// place is refused at once rather than waited on or read without end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// A regular file open for reading; closed when it goes.
class RegularFile {
 public:
  // Opens path for reading when it is a regular file of at most max_bytes. Absent otherwise,
  // with *error saying why: "cannot open", "not a regular file" or "file of N bytes is too
  // large". The path is opened without waiting for a writer and the check is made on the
  // open file, so what was checked is what is read.
  static std::optional<RegularFile> Open(const std::string& path, std::size_t max_bytes,
                                         std::string* error);

  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  int descriptor() const { return fd_; }
  // The size when it was opened.
  std::size_t size() const { return size_; }
  // Every byte; absent with *error "cannot read" when the file ends early or a read fails.
  std::optional<std::string> ReadAll(std::string* error);

 private:
  RegularFile(int fd, std::size_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  std::size_t size_ = 0;
};

// The bytes of the regular file at path (RegularFile::Open, then ReadAll).
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t max_bytes,
                                           std::string* error);

}  // namespace engine
