/*
 * Works relative to a directory descriptor opened once: Open follows the path, and everything
 * after that names entries through fd_, so the work stays in the same folder even if the path
 * later leads elsewhere. path_ only serves PathOf and path(). A failed Open or Sub still returns
 * an object, with fd_ at -1 and the reason in error_, and Sub, Create and Replace pass that reason
 * on. Replace builds on Create: it writes a neighbouring file first and renames it into place.
 */
#include "engine/core/write_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::string Reason(int err) {
  return std::strerror(err);
}

// Keeps the *at calls inside the folder: a slash could lead into another one, and an absolute name
// would make them ignore the descriptor altogether.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Writes all of bytes, going on after a short write or a signal.
bool WriteAll(int fd, std::string_view bytes, std::string* why) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 counts as a failure, or the loop could spin forever without progress.
    if (n <= 0) {
      *why = n < 0 ? Reason(errno) : "nothing could be written";
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Whether anything has name in the folder dir, and what (st), without following a link.
bool Look(int dir, const std::string& name, struct stat* st) {
  return ::fstatat(dir, name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

WriteFolder WriteFolder::Open(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return WriteFolder(-1, path, errno == ENOTDIR ? "not a folder" : Reason(errno));
  return WriteFolder(fd, path, "");
}

WriteFolder WriteFolder::Sub(const std::string& name) const {
  const std::string path = PathOf(name);
  if (!ok()) return WriteFolder(-1, path, error_);
  if (!PlainName(name)) return WriteFolder(-1, path, "not a plain folder name");
  // EEXIST is no error here, since the folder may be left from before; the openat below decides
  // whether what has the name is a real folder.
  if (::mkdirat(fd_, name.c_str(), 0777) != 0 && errno != EEXIST)
    return WriteFolder(-1, path, Reason(errno));
  int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // O_NOFOLLOW and O_DIRECTORY report a link or a file through either of these codes.
    const bool not_folder = errno == ELOOP || errno == ENOTDIR;
    return WriteFolder(
        -1, path, not_folder ? "not a real folder (a link or a file has its name)" : Reason(errno));
  }
  return WriteFolder(fd, path, "");
}

// The source is left with -1, so its destructor does not close the descriptor now owned here.
WriteFolder::WriteFolder(WriteFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)) {}

WriteFolder& WriteFolder::operator=(WriteFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
  }
  return *this;
}

WriteFolder::~WriteFolder() {
  if (fd_ >= 0) ::close(fd_);
}

bool WriteFolder::Taken(const std::string& name) const {
  struct stat st;
  return ok() && Look(fd_, name, &st);
}

// Only picks a name and reserves nothing, so Create can still find it taken. The last dot splits
// the name: "a.tar.gz" becomes "a.tar_1.gz".
std::string WriteFolder::FreeName(const std::string& file_name,
                                  const std::function<bool(const std::string&)>& also_taken) const {
  std::size_t dot = file_name.rfind('.');
  // A leading dot starts no extension: ".cfg" becomes ".cfg_1", not "_1.cfg".
  if (dot == 0) dot = std::string::npos;
  const std::string stem = file_name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : file_name.substr(dot);
  std::string name = file_name;
  const auto taken = [&](const std::string& n) {
    return Taken(n) || (also_taken && also_taken(n));
  };
  for (int n = 1; taken(name); ++n) name = stem + "_" + std::to_string(n) + ext;
  return name;
}

bool WriteFolder::Create(const std::string& name, std::string_view bytes,
                         std::string* error) const {
  std::string why;
  if (!ok()) {
    why = error_;
  } else if (!PlainName(name)) {
    why = "not a plain file name";
  } else {
    // O_EXCL: a new file or nothing, never a link's target, a pipe or a device.
    int fd =
        ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      why = errno == EEXIST ? "something of that name is already there" : Reason(errno);
    } else {
      WriteAll(fd, bytes, &why);
      // A full disk may only show when the last bytes reach it, at the close.
      if (::close(fd) != 0 && why.empty()) why = Reason(errno);
      // Reached only when this call made the file, so nothing that was there before is removed.
      if (!why.empty()) ::unlinkat(fd_, name.c_str(), 0);
    }
  }
  if (error) *error = why;
  return why.empty();
}

bool WriteFolder::Replace(const std::string& name, std::string_view bytes,
                          std::string* error) const {
  std::string why;
  const std::string part = name + ".part";
  struct stat st;
  const auto replaceable = [&] { return !Look(fd_, name, &st) || S_ISREG(st.st_mode); };
  if (!ok()) {
    why = error_;
  } else if (!PlainName(name)) {
    why = "not a plain file name";
  } else if (!replaceable()) {
    why = "not a regular file; left as it is";
  } else {
    // Create refuses a taken name, so a leftover has to go first.
    if (Look(fd_, part, &st) && S_ISREG(st.st_mode)) ::unlinkat(fd_, part.c_str(), 0);
    if (Look(fd_, part, &st)) {
      why = part + " is in the way (not a regular file)";
    } else if (Create(part, bytes, &why)) {
      // Looked at again: something may have taken the name while the file was written.
      if (!replaceable())
        why = "not a regular file; left as it is";
      else if (::renameat(fd_, part.c_str(), fd_, name.c_str()) != 0)
        why = Reason(errno);
      // After a successful rename the part name no longer exists, so only failures clean up.
      if (!why.empty()) ::unlinkat(fd_, part.c_str(), 0);
    }
  }
  if (error) *error = why;
  return why.empty();
}

}  // namespace engine
