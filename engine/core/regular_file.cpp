/*
 * Checks and reads a file through one descriptor, so the size found at opening fixes how many
 * bytes ReadAll asks for. ReadRegularFile chains the two steps and passes on the error text of
 * whichever failed. A descriptor has one owner at a time, and -1 marks an object that no longer
 * holds one.
 */
#include "engine/core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace engine {

std::optional<RegularFile> RegularFile::Open(const std::string& path, std::size_t max_bytes,
                                             std::string* error) {
  // Without O_NONBLOCK, opening a FIFO for reading waits until something opens it to write.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open";
    return std::nullopt;
  }
  // Takes over fd before the checks, so each early return below closes it through the destructor.
  RegularFile file(fd, 0);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    *error = "cannot read";
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = "not a regular file";
    return std::nullopt;
  }
  if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
    *error = "file of " + std::to_string(st.st_size) + " bytes is too large";
    return std::nullopt;
  }
  file.size_ = static_cast<std::size_t>(st.st_size);
  return file;
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> RegularFile::ReadAll(std::string* error) {
  std::string bytes(size_, '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    // The explicit offset leaves the descriptor's own position alone, so a second call starts from
    // byte 0 again. Of 10 bytes, if the first read gives 4, the next asks for 6 at offset 4.
    const ssize_t n =
        ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // Zero here means the file became shorter after it was opened.
    if (n <= 0) {
      *error = "cannot read";
      return std::nullopt;
    }
    done += static_cast<std::size_t>(n);
  }
  return bytes;
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t max_bytes,
                                           std::string* error) {
  std::optional<RegularFile> file = RegularFile::Open(path, max_bytes, error);
  if (!file) return std::nullopt;
  return file->ReadAll(error);
}

}  // namespace engine
