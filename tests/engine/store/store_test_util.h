// Small helpers for the store tests: a scratch folder and a child process to kill.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace store_test {

// A fresh folder under /tmp, removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    char templ[] = "/tmp/nimbet_store_XXXXXX";
    path_ = mkdtemp(templ);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs body in a forked child that reports progress by writing to the fd it is given. The
// child never returns into the test framework: it ends with _exit(body's result).
class Child {
 public:
  explicit Child(const std::function<int(int report_fd)>& body) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      _exit(body(fds[1]));
    }
    close(fds[1]);
    read_fd_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0) Kill();
    if (read_fd_ >= 0) close(read_fd_);
  }
  bool started() const { return pid_ > 0; }

  // Next int the child reported; false when the child closed its end (ended).
  bool Read(int* value) {
    size_t got = 0;
    char* p = reinterpret_cast<char*>(value);
    while (got < sizeof(int)) {
      ssize_t n = read(read_fd_, p + got, sizeof(int) - got);
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
    }
    return true;
  }
  // SIGKILLs the child and reaps it; true when SIGKILL is what ended it.
  bool Kill() {
    if (pid_ <= 0) return false;  // never kill(-1): that would signal every process
    kill(pid_, SIGKILL);
    return Wait() == -SIGKILL;
  }
  // Waits for the child: its exit code, or minus the signal that ended it.
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
  }

 private:
  pid_t pid_ = -1;
  int read_fd_ = -1;
};

inline void Report(int fd, int value) {
  ssize_t n = write(fd, &value, sizeof value);
  (void)n;
}

}  // namespace store_test
