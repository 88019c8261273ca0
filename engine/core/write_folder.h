// Making files in a folder held open: a file is created by its plain name in that folder, never
// through a link, never over anything already there, and never by opening a pipe or a device
// (which could block or reach what is not a file). A write that fails, the close included,
// leaves no partial file behind.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class WriteFolder {
 public:
  // The folder at path; links on the way are followed, since the caller chose the path. Not ok
  // (see error()) when there is no folder there.
  static WriteFolder Open(const std::string& path);
  // The folder name inside this one, made when missing. Only a real folder is taken: a link
  // (even to a folder), a file or a pipe of that name is refused.
  WriteFolder Sub(const std::string& name) const;

  WriteFolder(WriteFolder&& other) noexcept;
  WriteFolder& operator=(WriteFolder&& other) noexcept;
  WriteFolder(const WriteFolder&) = delete;
  WriteFolder& operator=(const WriteFolder&) = delete;
  ~WriteFolder();

  bool ok() const { return fd_ >= 0; }
  // Why the folder could not be opened ("" when ok).
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string PathOf(const std::string& name) const { return path_ + "/" + name; }

  // Whether anything has this name here: a file, a folder, a link (dangling or not), a pipe.
  bool Taken(const std::string& name) const;
  // file_name when it is free here, else the first free of stem_1.ext, stem_2.ext, ... (the
  // extension is what follows the last dot; "638.png" gives "638_1.png"). A name also_taken
  // holds (when given) counts as taken too.
  std::string FreeName(const std::string& file_name,
                       const std::function<bool(const std::string&)>& also_taken = {}) const;

  // Creates name holding bytes. Refused when anything already has the name. False with the
  // reason in *error (one short phrase) when it cannot be written; no file is left then.
  bool Create(const std::string& name, std::string_view bytes, std::string* error) const;
  // Writes name whole: name + ".part" is created as by Create and renamed over name, so name
  // is the old file or the new one, never half of one. Only a regular file is replaced;
  // anything else at name (a link, a pipe, a device, a folder) is refused and left as it is.
  // A regular name + ".part" is taken for the leftover of an interrupted write and removed.
  bool Replace(const std::string& name, std::string_view bytes, std::string* error) const;

 private:
  WriteFolder(int fd, std::string path, std::string error)
      : fd_(fd), path_(std::move(path)), error_(std::move(error)) {}
  int fd_ = -1;
  std::string path_;
  std::string error_;
};

}  // namespace engine
